/*
 * Repaints the prompt, line, preedit and status row from the editor's own state, after a clear, a
 * suspension or the cursor leaving the screen.
 */
#include "console/tty_canna_input.h"
#include "platform/console.h"

void TtyCannaInput0::setPrompt(const char* text) {
    prompt = text != nullptr ? text : "";
}

CommandResult TtyCannaInput0::redrawScreen(KeyCode) {
    platform::standardOutput().clearScreen();
    drawLineAgain();
    return commandGoOn;
}

// Prompt, line, preedit, cursor and status row, from where the output stands.
void TtyCannaInput0::drawLineAgain() {
    platform::standardOutput().writeText(prompt.c_str());
    const int cursor = pos;
    // The line is echoed whole from its start, then the cursor returns to the saved position.
    pos = 0;
    echoForward(len);
    moveCursorTo(cursor);
    drawPreeditAgain();
    if (statusWidth > 0) showStatus();
}

void TtyCannaInput0::suspendScreen() {
    // Erasing leaves statusWidth as it is, so resumeScreen shows the status again.
    if (statusWidth > 0) eraseStatusRow();
}

void TtyCannaInput0::resumeScreen() {
    drawLineAgain();
}

void TtyCannaInput0::keepCursorOnScreen() {
    platform::ConsoleStream& out = platform::standardOutput();
    if (!out.cursorOffScreen()) return;
    out.startWindow();
    drawLineAgain();
}
