#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <tuple>

#include "common/heap.h"
#include "common/key_names.h"
#include "tests/support/recording_editor.h"
#include "tests/support/screen_check.h"

namespace {

// Bound keys that keep the line going; Tab is left out, since completion reads the file
// system.
const KeyCode editingKeys[] = {
    key::ctrlA,        key::ctrlB,    key::ctrlD,        key::ctrlE, key::ctrlF,
    key::backspace,    key::ctrlK,    key::ctrlN,        key::ctrlP, key::ctrlY,
    key::home,         key::up,       key::left,         key::right, key::end,
    key::down,         key::del,      key::ctrlInsert,   0,          key::ctrlC,
    key::ctrlG,        key::ctrlL,    extendedKey(0x3B), 511,        key::altB,
    key::altF,         key::ctrlLeft, key::ctrlRight,    key::ctrlU, key::ctrlW,
    key::altBackspace, key::altD,     key::altY,         key::ctrlT, key::ctrlUnderscore,
    key::ctrlX,        key::pageUp,   key::pageDown,     key::altP,  key::altN,
};
const KeyCode endingKeys[] = {key::enter, key::ctrlJ, key::esc};

// What the screen showed at one moment.
struct Shot {
    std::string row;
    int cursor = 0;
    bool operator==(const Shot& other) const { return row == other.row && cursor == other.cursor; }
};

// Now and then the keys come as a burst, all waiting at once; a twin editor then plays the
// same line one key at a time, and the screen after each burst must be the twin's after
// the same keys.
class RandomSession {
  public:
    explicit RandomSession(unsigned start, bool editingKeys) : random(start) {
        if (editingKeys) {
            editor.bindEditingKeys();
            twin.bindEditingKeys();
        }
    }

    // Reads lines until at least keyBudget keys were played; false after a failed check.
    bool play(std::size_t keyBudget) {
        editor.beforeKey = [this](RecordingEditor& e, std::size_t) { step(e); };
        while (!failed && played < keyBudget) playLine();
        return !failed;
    }
    std::size_t keysPlayed() const { return played; }

  private:
    static constexpr const char* prompt = "> ";
    // Past this the line is ended. A yank may still double it, and the history may bring
    // such a line back: the screen is wide enough for that on one row.
    static constexpr int longestLine = 700;
    static constexpr int screenColumns = 2048;

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
    bool chance(int percent) { return below(100) < percent; }

    int leadByte() { return chance(80) ? 0x81 + below(0x9F - 0x81 + 1) : 0xE0 + below(0x1D); }
    int trailByte() {
        const int t = 0x40 + below(0xFC - 0x40);
        return t >= 0x7F ? t + 1 : t;
    }

    std::string text(int maxLength) {
        std::string t;
        const int length = below(maxLength + 1);
        while (static_cast<int>(t.size()) < length) {
            const int kind = below(10);
            if (kind < 6) {
                t += static_cast<char>(0x20 + below(0x5F));
            } else if (kind < 8) {
                t += static_cast<char>(leadByte());
                t += static_cast<char>(trailByte());
            } else {
                t += static_cast<char>(0xA1 + below(0xDF - 0xA1 + 1));  // half-width kana
            }
        }
        if (chance(25)) t += static_cast<char>(leadByte());  // a lone lead byte at the end
        return t;
    }

    KeyCode nextKey(const LineState& state) {
        if (state.len > longestLine) return key::enter;
        const int kind = below(1000);
        if (kind < 8) return endingKeys[below(3)];
        if (kind < 380) return 0x20 + below(0x5F);
        if (kind < 480) return leadByte() * 256 + trailByte();
        if (kind < 520) return 0x80 + below(0x80);
        if (kind < 540) return 0x0200 + below(0x100);  // double-byte shape, odd lead
        return editingKeys[below(std::size(editingKeys))];
    }

    // A run of keys waiting together: mostly typed characters, now and then another key,
    // but none that could take the line past one row (yanks, history) before it is checked.
    std::vector<KeyCode> burst(const LineState& state) {
        const int room = std::max(1, (longestLine - state.len) / 4);
        std::vector<KeyCode> keys(1 + below(std::min(room, chance(10) ? 300 : 30)));
        for (KeyCode& k : keys) {
            do {
                k = chance(85) ? typedKey() : nextKey(state);
            } while (growsUnchecked(k));
        }
        return keys;
    }
    static bool growsUnchecked(KeyCode k) {
        const KeyCode keys[] = {key::ctrlY,    key::ctrlInsert, key::altY,  key::up,
                                key::down,     key::ctrlP,      key::ctrlN, key::pageUp,
                                key::pageDown, key::altP,       key::altN};
        return std::find(std::begin(keys), std::end(keys), k) != std::end(keys);
    }
    KeyCode typedKey() {
        const int kind = below(10);
        if (kind < 7) return 0x20 + below(0x5F);
        if (kind < 9) return leadByte() * 256 + trailByte();
        return 0x80 + below(0x80);
    }

    void playLine() {
        editor.output.clear();
        screen = std::make_unique<VirtualScreen>(25, screenColumns);
        screen->feedText(prompt);
        extent = 0;
        if (chance(50))
            paste = text(chance(10) ? 200 : 12);
        else
            paste = std::nullopt;
        editor.setPaste(paste);
        std::string initial;
        const bool hasInitial = chance(70);
        if (hasInitial) initial = text(chance(5) ? 400 : 30);
        editor.setScript({});
        lineKeys.clear();
        shots.clear();
        afterBurst = false;
        const int countBefore = editor.historyCount();
        char* line = editor.run(hasInitial ? initial.c_str() : nullptr);
        const std::size_t keysOfLine = editor.keysRead;
        if (line != nullptr && *line == '\0') heapRelease(line);  // an empty line is not stored
        if (failed) return;
        if (!shots.empty()) {
            // The line's end is a moment to compare as well.
            screen->feed(editor.output);
            shots[keysOfLine + 1] = shot(*screen);
        }
        playTwin(hasInitial ? initial.c_str() : nullptr, keysOfLine);
        if (failed) return;
        if (editor.exhausted()) return fail("the line ended without a key to end it");
        // A line ended by a key inside a burst is compared with the twin's instead.
        if (line != nullptr && lastState.len > 0 && !afterBurst) {
            // Compared by length: an inserted key may have put a zero byte in the line.
            if (std::string(line, lastState.line.size()) != lastState.line)
                fail("accepted text differs from the edit line");
            if (editor.historyCount() != countBefore + 1) fail("accepted line not stored");
        }
        if (editor.historyCursor() != nullptr || editor.hasScratch())
            fail("browsing still active after the line");
    }

    // The same line one key at a time, compared at the moments after each burst. A line
    // without bursts is still played, so that the twin's history stays the same.
    void playTwin(const char* initial, std::size_t keyCount) {
        lineKeys.resize(keyCount);
        twin.output.clear();
        VirtualScreen twinScreen(25, screenColumns);
        twinScreen.feedText(prompt);
        twin.setPaste(paste);
        twin.setScript(lineKeys);
        twin.beforeKey = [&](RecordingEditor& t, std::size_t index) {
            auto wanted = shots.find(index);
            if (wanted == shots.end()) return;
            twinScreen.feed(t.output);
            if (!(shot(twinScreen) == wanted->second))
                fail("after a burst the screen differs from one key at a time:\n" +
                     wanted->second.row + "\n" + shot(twinScreen).row);
        };
        char* line = twin.run(initial);
        twin.beforeKey = nullptr;
        if (line != nullptr && *line == '\0') heapRelease(line);
        auto atEnd = shots.find(keyCount + 1);
        if (atEnd != shots.end()) {
            twinScreen.feed(twin.output);
            if (!(shot(twinScreen) == atEnd->second))
                report(
                    "at the end of a line with bursts the screen differs from one key at a time");
        }
        if (twin.historyTexts() != editor.historyTexts())
            report("a line with bursts left another history");
    }

    static Shot shot(const VirtualScreen& s) { return {s.row(0, screenColumns), s.cursorColumn()}; }

    // Runs at every getkey: checks the state the previous key left, then picks the next
    // (or, inside a burst, lets it go on).
    void step(RecordingEditor& e) {
        const LineState state = e.state();
        lastState = state;
        screen->feed(e.output);
        extent = std::max(extent, state.len);
        auto invariants = bufferInvariantsHold(state);
        if (!invariants) return fail(invariants.message());
        auto shown = showsLine(*screen, prompt, state.line, state.pos, 0,
                               static_cast<int>(std::string(prompt).size()) + extent + 2);
        if (!shown) return fail(shown.message());
        if (e.keysLeft() > 0) return;
        if (afterBurst) shots[e.keysRead] = shot(*screen);
        afterBurst = chance(3);
        const std::vector<KeyCode> next =
            afterBurst ? burst(state) : std::vector<KeyCode>{nextKey(state)};
        for (KeyCode k : next) {
            recent.push_back(k);
            if (recent.size() > 16) recent.pop_front();
        }
        played += next.size();
        lineKeys.insert(lineKeys.end(), next.begin(), next.end());
        e.typedAhead = afterBurst;
        e.setScript(next);
    }

    // Reports a failed check and ends the line being read.
    void fail(const std::string& what) {
        report(what);
        throw ScriptExhausted();
    }
    void report(const std::string& what) {
        std::ostringstream keys;
        for (KeyCode k : recent) keys << std::hex << "0x" << k << ' ';
        ADD_FAILURE() << what << "\nafter " << played << " keys; the last keys: " << keys.str();
        failed = true;
    }

    std::mt19937 random;
    RecordingEditor editor;
    RecordingEditor twin;
    std::optional<std::string> paste;
    std::vector<KeyCode> lineKeys;      // the keys handed out in this line, in order
    std::map<std::size_t, Shot> shots;  // by the count of keys handed out before
    bool afterBurst = false;
    std::unique_ptr<VirtualScreen> screen;
    LineState lastState;
    std::deque<KeyCode> recent;
    std::size_t played = 0;
    int extent = 0;
    bool failed = false;
};

// Key series, each played on the default table and with the editing keys beyond it bound.
class RandomKeys : public ::testing::TestWithParam<std::tuple<unsigned, bool>> {};

TEST_P(RandomKeys, EveryKeyKeepsTheBufferAndTheScreenInStep) {
    RandomSession session(std::get<0>(GetParam()), std::get<1>(GetParam()));
    EXPECT_TRUE(session.play(30000));
    EXPECT_GE(session.keysPlayed(), 30000u);
}

INSTANTIATE_TEST_SUITE_P(Editor, RandomKeys,
                         ::testing::Combine(::testing::Values(1u, 2u, 3u, 4u), ::testing::Bool()));

}  // namespace
