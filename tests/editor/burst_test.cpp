// Keys that wait all at once (a paste, typing ahead): the typed characters among them go in
// as one edit, and the line, the screen, the history and undo end as with one key at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/editor/key_run.h"

namespace {

using Burst = std::vector<KeyCode>;

struct Played {
    LineState after;
    std::string row;
    int cursor = 0;
    std::vector<std::string> history;
};

// Plays the keys of every burst in order, each burst waiting all at once (or, without
// asBursts, every key on its own), until the script runs out or a key ends the line.
Played play(const char* initial, const std::vector<Burst>& bursts, bool asBursts) {
    std::vector<KeyCode> keys;
    std::vector<bool> endsBurst;
    for (const Burst& burst : bursts) {
        for (std::size_t i = 0; i < burst.size(); ++i) {
            keys.push_back(burst[i]);
            endsBurst.push_back(i + 1 == burst.size());
        }
    }
    RecordingEditor editor;
    editor.bindEditingKeys();
    editor.setPaste("pp");
    acceptTyped(editor, "earlier");
    editor.output.clear();
    // Set before each key is handed out: the keys after it wait unless it ends its burst.
    if (asBursts) {
        editor.beforeKey = [&](RecordingEditor& e, std::size_t index) {
            e.typedAhead = index < keys.size() && !endsBurst[index];
        };
    }
    editor.setScript(keys);
    editor.run(initial);
    VirtualScreen screen;
    screen.feed(editor.output);
    Played played;
    played.after = editor.stateAtEnd;
    played.row = screen.row(0, checkedColumns);
    played.cursor = screen.cursorColumn();
    played.history = editor.historyTexts();
    return played;
}

void expectSameAsOneKeyAtATime(const char* initial, const std::vector<Burst>& bursts) {
    const Played burst = play(initial, bursts, true);
    const Played single = play(initial, bursts, false);
    EXPECT_EQ(burst.after.line, single.after.line);
    EXPECT_EQ(burst.after.classes, single.after.classes);
    EXPECT_EQ(burst.after.pos, single.after.pos);
    EXPECT_EQ(burst.row, single.row);
    EXPECT_EQ(burst.cursor, single.cursor);
    EXPECT_EQ(burst.history, single.history);
}

TEST(Burst, TypedCharactersGoInWithOneWriteAndOneRedrawOfTheRest) {
    RecordingEditor editor;
    editor.typedAhead = true;
    const KeyRun run =
        runKeys(editor, "tail", {key::home}, {'a', 'b', key::sjis(0x82, 0xA0), 0xB1, 0x0241});
    // Each key as insertChar takes it: a single high byte and an odd lead's shape alike.
    EXPECT_EQ(run.after.line, "ab\x82\xA0\xB1\x02\x41tail");
    EXPECT_EQ(run.after.classes, (std::vector<unsigned char>{0, 0, 1, 2, 0, 1, 2, 0, 0, 0, 0}));
    EXPECT_EQ(run.after.pos, 7);
    EXPECT_EQ(run.written, std::string("ab\x82\xA0\xB1\x02\x41tail\b\b\b\b"));
    EXPECT_EQ(run.backspaceCalls, (std::vector<int>{4}));
}

TEST(Burst, EndsAsOneKeyAtATimeWouldEnd) {
    const Burst typed = {'a', 'b', 'c'};
    const struct {
        const char* what;
        const char* initial;
        std::vector<Burst> bursts;
    } cases[] = {
        {"other keys end the run and act in order",
         "xyz",
         {{key::home, 'a', 'b', key::left, 'c', key::ctrlE, 'd', key::backspace, 'e'}}},
        {"double-byte keys, odd shapes and a lone lead byte before the cursor",
         "ab\x82",
         {{'c', key::sjis(0x82, 0xA0), 0xE0, 0x0241, key::sjis(0x88, 0x9F), 0x81}}},
        {"a key that accepts ends the line inside the burst", "", {{'a', 'b', key::enter, 'c'}}},
        {"a yank and a kill between typed characters",
         "12345",
         {{key::left, key::left, 'x', key::ctrlY, 'y', key::ctrlK, 'z', key::ctrlY}}},
        {"undo takes back a burst as one edit", "", {typed, {key::ctrlUnderscore}}},
        {"and typing that goes on after it as part of the same edit",
         "",
         {typed, {'d'}, {'e', key::ctrlUnderscore}}},
        {"a burst after a moved cursor", "", {typed, {key::left}, typed, {key::ctrlUnderscore}}},
        {"history recalled inside a burst",
         "now",
         {{'a', key::up, 'b', key::down, 'c', key::ctrlUnderscore}}},
        {"a key without a character bound to nothing", "", {{'a', key::insert, 'b', 511, 'c'}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectSameAsOneKeyAtATime(c.initial, c.bursts);
    }
}

}  // namespace
