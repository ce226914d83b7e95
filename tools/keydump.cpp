// Shows the KeyCode each key press becomes, through the same terminal layer the line
// editor reads with: for finding out what a terminal sends for a key that does not do
// what it should. Leave with Ctrl-D (shown first), q pressed twice, or the terminal's intr key.
#include <csignal>
#include <cstdio>
#include <string>

#include "common/char_class.h"
#include "common/key_code.h"
#include "console/read_key.h"
#include "platform/console.h"
#include "terminal_model/key_sequences.h"

namespace {

std::string describe(KeyCode code) {
    if (code >= extendedKeyBase && code < keyTableSize) {
        std::string name = platform::keys::scanCodeName(code - extendedKeyBase);
        return name.empty() ? "key without a character" : name;
    }
    if (code == 8) return "Backspace";
    if (code == 9) return "Tab";
    if (code == 10) return "Ctrl-J (line feed)";
    if (code == 13) return "Enter";
    if (code == 27) return "Esc";
    if (code == 32) return "Space";
    if (code == 127) return "Delete character";
    if (code < 32) return std::string("Ctrl-") + static_cast<char>('@' + code);
    if (code > 127 && code < extendedKeyBase && !isSjisHalfWidthKatakana(code))
        return "byte without a character";
    return {};  // the character itself is shown
}

void show(KeyCode code) {
    platform::ConsoleStream& out = platform::standardOutput();
    char line[64];
    std::snprintf(line, sizeof line, "%6d  0x%04X  ", code, code);
    out.writeText(line);
    if (code >= 0x8100) {
        out.putText(code >> 8);
        out.putText(code & 0xFF);
    } else if ((code > 32 && code < 127) || isSjisHalfWidthKatakana(code)) {
        out.putText(code);
    }
    std::string name = describe(code);
    if (!name.empty()) out.writeText(("  " + name).c_str());
    out.putLineFeed();
}

}  // namespace

int main() {
    int signal = 0;
    {
        platform::TerminalSession session;
        platform::ConsoleStream& out = platform::standardOutput();
        out.writeText("Press keys to see their KeyCode; Ctrl-D or q twice to leave.\n");
        KeyCode last = 0;
        try {
            for (;;) {
                KeyCode code = readKey();
                show(code);
                if (code == 3 || code == 4 || (code == 'q' && last == 'q')) break;
                last = code;
            }
        } catch (const platform::InputEnded&) {
        } catch (const platform::InputInterrupted& interrupted) {
            signal = interrupted.signal;
        }
    }
    if (signal) platform::raiseAgain(signal);
    return 0;
}
