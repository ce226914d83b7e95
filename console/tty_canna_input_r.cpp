#include "console/tty_canna_input.h"
#include "platform/console.h"

TtyCannaInputR::TtyCannaInputR(int columns, int rows) : TtyCannaInput0(columns, rows) {
    killRing = &kills;
    bindConsoleKeys();
}

void TtyCannaInputR::onStart() {}

// Accepted or cancelled, the next output starts on a fresh row.
void TtyCannaInputR::onEnd() {
    platform::standardOutput().putLineFeed();
}

KeyCode TtyCannaInputR::rawGetkey() {
    return readKey();
}

bool TtyCannaInputR::rawKeyWaiting() {
    return platform::keyboard().keyReady();
}

const char* TtyCannaInputR::pasteText() {
    return kills.yank(pos);
}
