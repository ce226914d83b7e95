#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/key_names.h"
#include "tests/support/recording_editor.h"

namespace {

// Lines of megabytes: their output is not kept, nor shown on an emulator.
class QuietEditor : public RecordingEditor {
  public:
    void putchr(int) override {}
    void backspace(int) override {}
};

// Edits of a long line hold more than the undo list keeps: the oldest go, but never the
// line as the read began.
TEST(Undo, ComesBackToTheInitialLinePastItsMemoryLimit) {
    QuietEditor editor;
    editor.bindEditingKeys();
    editor.setPaste(std::string(300000, 'p'));
    std::vector<KeyCode> keys(12, key::ctrlY);
    keys.insert(keys.end(), 20, key::ctrlUnderscore);
    editor.setScript(keys);
    editor.run("start");
    EXPECT_EQ(editor.stateAtEnd.line, "start");
    EXPECT_EQ(editor.stateAtEnd.pos, 5);
}

// What deletions take away is what undo keeps: past its limit the oldest edits go, the
// newest and the line as the read began stay.
TEST(Undo, KeepsTheNewestEditsAndTheInitialLinePastItsLimitForDeletions) {
    QuietEditor editor;
    editor.bindEditingKeys();
    const std::string initial(300000, 'i');
    std::vector<KeyCode> keys;
    for (int i = 0; i < 12; ++i) keys.insert(keys.end(), {key::ctrlU, key::ctrlY});
    keys.push_back(key::ctrlUnderscore);
    editor.setScript(keys);
    editor.run(initial.c_str());
    EXPECT_EQ(editor.stateAtEnd.line, "");

    keys.insert(keys.end(), 30, key::ctrlUnderscore);
    editor.setScript(keys);
    editor.run(initial.c_str());
    EXPECT_EQ(editor.stateAtEnd.line, initial);
    EXPECT_EQ(editor.stateAtEnd.pos, 300000);
}

}  // namespace

namespace {

// The keys of the random runs: typing (single bytes, double-byte characters, lone lead
// bytes) and every command that moves or changes the line, history and kills included.
const KeyCode randomKeys[] = {
    'a',
    'b',
    ' ',
    key::sjis(0x82, 0xA0),
    key::sjis(0x88, 0x9F),
    0x82,
    0xB1,
    key::ctrlA,
    key::ctrlB,
    key::ctrlD,
    key::ctrlE,
    key::ctrlF,
    key::backspace,
    key::ctrlK,
    key::ctrlY,
    key::left,
    key::right,
    key::del,
    key::up,
    key::down,
    key::ctrlU,
    key::ctrlW,
    key::altBackspace,
    key::altD,
    key::altY,
    key::ctrlT,
    key::altB,
    key::altF,
};

struct Reference {
    std::vector<LineState> kept;  // the line before each edit, as undo must give it back
    LineState noted;
    bool noting = false;
};

// Undo gives back, newest first, the line as it stood before each command that changed
// the text (a run of typed characters counting as one), its classes and cursor included,
// whatever the commands did in between: a reference that keeps the whole line before each
// edit tells what each undo must show.
TEST(Undo, GivesBackEveryLineBeforeAnEditAsAWholeCopyWould) {
    for (unsigned series = 1; series <= 200; ++series) {
        std::mt19937 random(series);
        const auto below = [&random](std::size_t n) {
            return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
        };
        std::vector<KeyCode> keys(20 + below(60));
        for (KeyCode& k : keys) k = randomKeys[below(std::size(randomKeys))];

        RecordingEditor editor;
        editor.bindEditingKeys();
        editor.setScript({'o', 'n', 'e', key::enter});
        editor.run("");
        editor.setScript({key::sjis(0x82, 0xA0), ' ', 't', 'w', 'o', key::enter});
        editor.run("");
        Reference reference;
        KeyBinding previous = nullptr;
        std::vector<LineState> undone;
        const std::size_t edits = keys.size();
        keys.insert(keys.end(), edits + 1, key::ctrlUnderscore);
        editor.setScript(keys);
        editor.beforeKey = [&](RecordingEditor& e, std::size_t index) {
            const LineState now = e.state();
            if (index > 0 && index <= edits) {
                if (reference.noting && now.line != reference.noted.line)
                    reference.kept.push_back(reference.noted);
                reference.noting = false;
            }
            if (index > edits) undone.push_back(now);
            if (index >= edits) return;
            const KeyBinding command = e.keyBinding(keys[index]);
            const bool typing =
                command == &LineInput::insertChar && previous == &LineInput::insertChar;
            if (!typing) {
                reference.noted = now;
                reference.noting = true;
            }
            previous = command;
        };
        editor.run("start \x82\xA0 text");
        const LineState& last = editor.stateAtEnd;
        undone.push_back(last);
        std::vector<LineState> expected(reference.kept.rbegin(), reference.kept.rend());
        while (expected.size() < undone.size())
            expected.push_back(expected.empty() ? undone.front() : expected.back());
        for (std::size_t i = 0; i < undone.size(); ++i) {
            SCOPED_TRACE("series " + std::to_string(series) + ", undo " + std::to_string(i + 1));
            EXPECT_EQ(undone[i].line, expected[i].line);
            EXPECT_EQ(undone[i].classes, expected[i].classes);
            EXPECT_EQ(undone[i].pos, expected[i].pos);
        }
        if (::testing::Test::HasFailure()) return;
    }
}

}  // namespace
