/*
 * Has the editor read its init file, then passes that file's key timeout to the terminal keyboard.
 */
#include "entry/key_setup.h"

#include <cstdlib>

#include "platform/terminal/terminal_keyboard.h"

void setUpKeysOnce(TtyCannaInputR& input) {
    static bool done = false;
    if (done) return;
    // Set before the read, so a read that throws is not tried again.
    done = true;
    input.readInitFileOnce();
}

void applyKeyseqTimeout(const TtyCannaInputR& input) {
    const std::optional<int> timeout = input.initSettings().keyseqTimeout;
    const char* own = std::getenv("QUORLINE_ESC_DELAY");
    // An empty variable counts as unset.
    if (timeout && (own == nullptr || *own == '\0'))
        platform::terminalKeyboard().setEscapeDelay(*timeout);
}
