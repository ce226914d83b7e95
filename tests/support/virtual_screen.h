#pragma once

#include <cstddef>
#include <string>

#include "tests/support/output_recorder.h"
#include "tests/support/pty_emulator.h"

// The one-column printable stand-in for a byte of text. Shift_JIS bytes are not one
// column each in a terminal emulator, so the screen is fed stand-ins and compared with
// the same mapping of the expected text. Printable ASCII and the space stand for
// themselves; every other byte maps to a fixed printable character.
char standIn(unsigned char byte);
std::string standIn(const std::string& text);

// A real terminal emulator (libvterm) fed with what an editor wrote.
//
// Text bytes go in as their stand-ins, backspaces as BS, sequences as they are, except
// that "ESC [ s" and "ESC [ u" are fed as "ESC 7" and "ESC 8": libvterm 0.1 does not
// take CSI s/u as save and restore. The emulator does not move back across the start of
// a row on BS, as the console does, so make it wide enough for the lines tested (the
// default is 1024 columns; 25 rows, so that a status line on row 25 exists).
class VirtualScreen {
  public:
    explicit VirtualScreen(int rows = 25, int columns = 1024);

    // Feeds the events not fed yet (the screen remembers how far it got; a recorder that
    // was cleared starts again from its first event).
    void feed(const OutputRecorder& output);
    void feedText(const std::string& text);     // text bytes, such as a prompt
    void feedSequence(const std::string& raw);  // control bytes and sequences

    // The characters of a row from column 0, width columns of it; empty cells are spaces.
    std::string row(int rowIndex, int width) const;
    int cursorRow() const;
    int cursorColumn() const;
    int rows() const { return terminal.rows; }
    int columns() const { return terminal.columns; }

  private:
    PtyEmulator terminal;
    std::size_t fed = 0;
    const OutputRecorder* fedFrom = nullptr;
    unsigned fedGeneration = 0;
};
