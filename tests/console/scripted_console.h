#pragma once

// The console editor on scripted keys, checked key by key on a terminal emulator: after
// every key the buffer keeps its invariants and the screen shows the line with the
// cursor at pos.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/key_names.h"
#include "console/tty_canna_input.h"
#include "platform/console.h"
#include "tests/console/recording_console.h"
#include "tests/support/screen_check.h"

namespace scripted {

using Keys = std::vector<KeyCode>;

const std::string promptText = "> ";
const std::string earlier = "earlier output";  // the row above the prompt
constexpr int screenRows = 25;
constexpr int checkedWidth = 60;

struct ScriptEnded {};

// One row of a table of key cases: from the initial text, the keys leave this line with
// the cursor at pos.
struct KeyCase {
    const char* name;
    const char* initial;
    Keys keys;
    std::string line;
    int pos;
};

inline void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

// The console editor on scripted keys. Before each key, and when the script has run out,
// it checks the line against the buffer invariants and the emulator's screen.
class ScriptedConsole : public TtyCannaInputR {
  public:
    ScriptedConsole() : TtyCannaInputR(80, screenRows) {}

    // Reads one line: the prompt below a row of earlier output, then the keys; true if
    // every check held. The line is left unfinished when the keys run out.
    bool play(const char* initial, const Keys& keys, const char* status = nullptr) {
        recording().clear();
        screen = std::make_unique<VirtualScreen>(screenRows, 200);
        screen->feedSequence(earlier + "\r\n");
        script.assign(keys.begin(), keys.end());
        statusText = status;
        cleared = false;
        setPrompt(promptText.c_str());
        platform::standardOutput().writeText(promptText.c_str());
        try {
            readLine(initial);
        } catch (const ScriptEnded&) {
        }
        return ok;
    }

    LineState last;
    std::unique_ptr<VirtualScreen> screen;

  protected:
    void onStart() override {
        if (statusText != nullptr) statusPrintf("%s", statusText);
    }
    KeyCode rawGetkey() override {
        check();
        if (script.empty()) throw ScriptEnded{};
        const KeyCode key = script.front();
        script.pop_front();
        // Ctrl-L clears the screen, unless it is left to ignoreKey.
        if (key == key::ctrlL && keyBinding(key) != &LineInput::ignoreKey) cleared = true;
        return key;
    }

  private:
    void check() {
        last = LineState{std::string(buf, len), std::vector<unsigned char>(attr, attr + len), pos,
                         len, capacity};
        screen->feed(recording().output);
        const int row = cleared ? 0 : 1;
        auto shown = showsLine(*screen, promptText, last.line, last.pos, row, checkedWidth);
        auto held = bufferInvariantsHold(last);
        if (!shown || !held) {
            ADD_FAILURE() << shown.message() << held.message();
            ok = false;
        }
        // Above the line the earlier output stays; after Ctrl-L the line is on the top row
        // and the row below it is blank.
        std::string other = cleared ? "" : earlier;
        other.resize(checkedWidth, ' ');
        if (screen->row(cleared ? 1 : 0, checkedWidth) != other) {
            ADD_FAILURE() << "row " << (cleared ? 1 : 0) << ": ["
                          << screen->row(cleared ? 1 : 0, checkedWidth) << "]";
            ok = false;
        }
    }

    std::deque<KeyCode> script;
    const char* statusText = nullptr;
    bool cleared = false;
    bool ok = true;
};

// Plays a key case on an editor and checks where it leaves the line.
inline void checkKeyCase(ScriptedConsole& editor, const KeyCase& c) {
    EXPECT_TRUE(editor.play(c.initial, c.keys));
    EXPECT_EQ(editor.last.line, c.line);
    EXPECT_EQ(editor.last.pos, c.pos);
}

}  // namespace scripted
