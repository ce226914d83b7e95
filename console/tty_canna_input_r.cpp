#include <string>

#include "console/extra_keys.h"
#include "console/read_key.h"
#include "console/tty_canna_input.h"
#include "platform/console.h"

TtyCannaInputR::TtyCannaInputR(int columns, int rows) : TtyCannaInput0(columns, rows) {
    killRing = &kills;
    bindConsoleKeys();
    bindKey(pastedTextKey, bindingOf(&TtyCannaInputR::insertPaste));
}

CommandResult TtyCannaInputR::insertPaste(KeyCode) {
    std::string text;
    const bool endsLine = platform::keyboard().takePaste(text);
    if (!text.empty()) {
        echoForward(insertString(text.c_str(), -1));
        redrawTail(0);
    }
    return endsLine ? commandAccept : commandGoOn;
}

void TtyCannaInputR::onStart() {
    readInitFileOnce();
    if (mode == EditingMode::vi) viStartLine();
}

void TtyCannaInputR::readInitFileOnce() {
    if (initFileRead) return;
    initFileRead = true;
    keySettings = initFileSettings();
    mode = editingModeFor(keySettings);
}

// Accepted or cancelled, the next output starts on a fresh row.
void TtyCannaInputR::onEnd() {
    dropHeldMatches();
    if (mode == EditingMode::vi) viEndLine();
    platform::standardOutput().putLineFeed();
}

// The screen shows where the cursor is while the next key is awaited.
KeyCode TtyCannaInputR::rawGetkey() {
    keepCursorOnScreen();
    return readKey();
}

bool TtyCannaInputR::rawKeyWaiting() {
    return platform::keyboard().keyReady();
}

const char* TtyCannaInputR::pasteText() {
    return kills.yank(pos);
}
