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

// Accepted or cancelled, the next output starts on a fresh row.
void TtyCannaInputR::onEnd() {
    dropHeldMatches();
    if (mode == EditingMode::vi) viEndLine();
    queuedKeys.clear();  // what a macro left goes with the line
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

// A macro's keys come as the line editor's own input, past the conversion: as text a
// readline macro gives, not keys typed into the input method.
KeyCode TtyCannaInputR::nextInputKey() {
    if (queuedKeys.empty()) {
        macrosInARow = 0;
        return TtyCannaInput0::getkey();
    }
    const KeyCode key = queuedKeys.front();
    queuedKeys.pop_front();
    return key;
}

bool TtyCannaInputR::inputKeyWaiting() {
    return !queuedKeys.empty() || TtyCannaInput0::keyWaiting();
}

const char* TtyCannaInputR::pasteText() {
    return kills.yank(pos);
}
