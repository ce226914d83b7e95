#pragma once

#include <termios.h>

namespace platform {

// While it lives, a signal that would end the process in the middle of a line puts the
// terminal's modes back first: the crashes (SEGV, BUS, ABRT, FPE, ILL) and ALRM, USR1,
// USR2 and PIPE, whose default action ends it. The signal then takes its course as it
// would have without this: a handler the host installed is called (and the line's modes
// come back if it returns); otherwise the cursor goes to a fresh row below the line, as
// after Enter, and the default action runs, with its exit status and its core. Ignored
// signals stay ignored. The handler uses only what is prepared here and only
// async-signal-safe calls. Destruction puts the previous dispositions back. While one
// lives, another does nothing.
class FatalSignals {
  public:
    // terminal: the descriptor in the line's modes, cooked: the modes to put back on it;
    // output: where the line is left (a terminal), or -1.
    FatalSignals(int terminal, const termios& cooked, int output);
    ~FatalSignals();
    FatalSignals(const FatalSignals&) = delete;
    FatalSignals& operator=(const FatalSignals&) = delete;

  private:
    bool armed = false;
};

// How many rows the line goes on below the cursor's row, as the terminal now shows it; the
// output tells it at each write-out, for the handler to move below the line's last row
// (-1: the cursor is at the start of the row below it already).
void noteRowsBelowCursor(int rows);

// The conversion mode (or another status text) is shown on this 1-based screen row; 0:
// nothing is shown there. A process that a signal ends erases it, from the handler or
// through eraseStatusRowBeforeDefault; the bytes are made here, the handler only writes
// them.
void noteStatusRow(int row);
// For a signal raised again once the line has ended: when the signal's disposition is its
// default action now (it ends the process), erases the row noted.
void eraseStatusRowBeforeDefault(int sig);

}  // namespace platform
