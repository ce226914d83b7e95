#include "console/tty_canna_input.h"
#include "platform/console.h"

void TtyCannaInput0::setPrompt(const char* text) {
    prompt = text != nullptr ? text : "";
}

CommandResult TtyCannaInput0::redrawScreen(KeyCode) {
    platform::ConsoleStream& out = platform::standardOutput();
    out.clearScreen();
    out.writeText(prompt.c_str());
    const int cursor = pos;
    pos = 0;
    echoForward(len);
    moveCursorTo(cursor);
    if (statusWidth > 0) showStatus();
    return commandGoOn;
}
