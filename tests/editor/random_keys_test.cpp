#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <tuple>

#include "common/heap.h"
#include "tests/support/key_names.h"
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
    key::ctrlX,
};
const KeyCode endingKeys[] = {key::enter, key::ctrlJ, key::esc};

class RandomSession {
  public:
    explicit RandomSession(unsigned start, bool editingKeys) : random(start) {
        if (editingKeys) editor.bindEditingKeys();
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
    static constexpr int longestLine = 700;  // stays on one row of the screen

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

    void playLine() {
        editor.output.clear();
        screen = std::make_unique<VirtualScreen>();
        screen->feedText(prompt);
        extent = 0;
        if (chance(50))
            editor.setPaste(text(chance(10) ? 200 : 12));
        else
            editor.setPaste(std::nullopt);
        std::string initial;
        const bool hasInitial = chance(70);
        if (hasInitial) initial = text(chance(5) ? 400 : 30);
        editor.setScript({});
        const int countBefore = editor.historyCount();
        char* line = editor.run(hasInitial ? initial.c_str() : nullptr);
        if (line != nullptr && *line == '\0') heapRelease(line);  // an empty line is not stored
        if (failed) return;
        if (editor.exhausted()) return fail("the line ended without a key to end it");
        if (line != nullptr && lastState.len > 0) {
            // Compared by length: an inserted key may have put a zero byte in the line.
            if (std::string(line, lastState.line.size()) != lastState.line)
                fail("accepted text differs from the edit line");
            if (editor.historyCount() != countBefore + 1) fail("accepted line not stored");
        }
        if (editor.historyCursor() != nullptr || editor.hasScratch())
            fail("browsing still active after the line");
    }

    // Runs at every getkey: checks the state the previous key left, then picks the next.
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
        const KeyCode next = nextKey(state);
        recent.push_back(next);
        if (recent.size() > 16) recent.pop_front();
        ++played;
        e.setScript({next});
    }

    void fail(const std::string& what) {
        std::ostringstream keys;
        for (KeyCode k : recent) keys << std::hex << "0x" << k << ' ';
        ADD_FAILURE() << what << "\nafter " << played << " keys; the last keys: " << keys.str();
        failed = true;
        throw ScriptExhausted();
    }

    std::mt19937 random;
    RecordingEditor editor;
    std::unique_ptr<VirtualScreen> screen;
    LineState lastState;
    std::deque<KeyCode> recent;
    std::size_t played = 0;
    int extent = 0;
    bool failed = false;
};

// Seeds, each played on the default table and with the editing keys beyond it bound.
class RandomKeys : public ::testing::TestWithParam<std::tuple<unsigned, bool>> {};

TEST_P(RandomKeys, EveryKeyKeepsTheBufferAndTheScreenInStep) {
    RandomSession session(std::get<0>(GetParam()), std::get<1>(GetParam()));
    EXPECT_TRUE(session.play(30000));
    EXPECT_GE(session.keysPlayed(), 30000u);
}

INSTANTIATE_TEST_SUITE_P(Editor, RandomKeys,
                         ::testing::Combine(::testing::Values(1u, 2u, 3u, 4u), ::testing::Bool()));

}  // namespace
