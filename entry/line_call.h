#pragma once

#include <rexxsaa.h>

#include <functional>

#include "console/tty_canna_input.h"
#include "entry/caller_text.h"
#include "entry/line_ending.h"
#include "platform/console.h"

// What a function that reads a line does once the call is set up: takes its arguments,
// reads the line, sets the result and says how the line ended. It may throw what a read
// throws (a signal, the end of the input, no memory).
using LineRead =
    std::function<APIRET(const CallerText& caller, PRXSTRING result, LineEnding& ending)>;

// One call of a function that reads a line, as every such function makes it:
// - the interpreter's own output goes out first;
// - the end of the input fails the call (a loop that reads lines must stop), as does no
//   memory;
// - a signal that ended the line is handed to the interpreter once the terminal is put
//   back: Regina turns it into HALT, which its program traps with `signal on halt` or
//   `call on halt`, or which ends the program as Regina ends it. The call itself returns
//   the empty string, as a cancelled line, so that the trap is what the program sees.
// The ending is noted for quorlineEnd.
APIRET runLineCall(PRXSTRING result, const LineRead& read);

// A line that is data (a pipe, a file, a plain terminal): no editor, no conversion, and
// no prompt unless a plain terminal shows it, as a shell's read does. A caller that speaks
// the locale's encoding gets the bytes as they came.
APIRET readDataLine(const CallerText& caller, const char* prompt, platform::InputMode mode,
                    PRXSTRING result, LineEnding& ending);

// The terminal session around one line read on the editor: its size, resizes, job control
// and the prompt, written when the session begins.
class LineScreen {
  public:
    LineScreen(TtyCannaInput0& input, const char* prompt);
    LineScreen(const LineScreen&) = delete;
    LineScreen& operator=(const LineScreen&) = delete;

  private:
    platform::TerminalSession session;
};
