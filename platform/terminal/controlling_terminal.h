#pragma once

#include "platform/terminal/terminal_output.h"

namespace platform {

// Whether both descriptors are one terminal.
bool sameTerminal(int a, int b);

// While it lives, what the editor draws goes to the terminal the keys come from when
// standard output is not that terminal (a file, a pipe or another terminal): the
// program's own output still goes where standard output points, the line is shown where it
// is typed.
class DrawOnKeyboardTerminal {
  public:
    DrawOnKeyboardTerminal(TerminalOutput& output, int keyboardFd);
    ~DrawOnKeyboardTerminal();
    DrawOnKeyboardTerminal(const DrawOnKeyboardTerminal&) = delete;
    DrawOnKeyboardTerminal& operator=(const DrawOnKeyboardTerminal&) = delete;

  private:
    TerminalOutput& output;
    int previous = -1;  // the output's descriptor before, while drawing elsewhere
    int opened = -1;
};

}  // namespace platform
