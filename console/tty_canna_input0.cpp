#include "console/tty_canna_input.h"
#include "platform/console.h"

TtyCannaInput0::TtyCannaInput0(int columns, int rows) : CannaInput(columns, rows) {}

// Erases the status row only when something is shown there.
TtyCannaInput0::~TtyCannaInput0() {
    statusClear();
}

void TtyCannaInput0::putchr(int c) {
    platform::standardOutput().putText(c & 0xFF);
}

void TtyCannaInput0::backspace(int n) {
    if (n > 0) platform::standardOutput().putBackspaces(n);
}
