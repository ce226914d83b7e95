/*
 * Checks one line's reading from its initial text to its end, and the key table that picks a
 * command for each key. A line ends when a command accepts or cancels it, or when an exception
 * comes out of getkey; the tests check who owns the text then and that the buffers are gone.
 * readLine lets the exception through, while run turns the end of the script into a null result.
 * Table tests compare bindings directly and also play rebound keys.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/heap.h"
#include "tests/editor/key_run.h"

namespace {

// The pair is the length of the initial text and the capacity expected for it.
class InitialCapacity : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(InitialCapacity, MakesRoomForTheInitialText) {
    const std::string initial(GetParam().first, 'i');
    const KeyRun run = runKeys(initial.c_str(), {}, {});
    EXPECT_EQ(run.after.capacity, GetParam().second);
    EXPECT_EQ(run.after.line, initial);
}

// Below 160 characters the starting capacity does; at 160 and 200 the expected capacity is the
// length plus 160, giving 320 and 360.
INSTANTIATE_TEST_SUITE_P(ReadLine, InitialCapacity,
                         ::testing::Values(std::pair{159, 160}, std::pair{160, 320},
                                           std::pair{200, 360}));

TEST(ReadLine, ShowsTheInitialTextBeforeOnStart) {
    RecordingEditor editor;
    const KeyRun run = runKeys(editor, "a\x82\xA0", {}, {});
    EXPECT_EQ(editor.output.bytes(), "a\x82\xA0");
    // All three bytes were already written when the line started, so the start handler finds the
    // text on the screen.
    EXPECT_EQ(editor.outputAtStart, 3u);
    EXPECT_EQ(editor.starts, 1);
    EXPECT_EQ(run.after.pos, 3);
    // Class 0 is a single byte, 1 the first and 2 the second byte of a double-byte character.
    EXPECT_EQ(run.after.classes, (std::vector<unsigned char>{0, 1, 2}));
}

TEST(ReadLine, NullOrEmptyInitialShowsNothing) {
    // The cast gives both list elements one type; nullptr and a string literal alone would not let
    // the list's type be deduced.
    for (const char* initial : {static_cast<const char*>(nullptr), ""}) {
        RecordingEditor editor;
        const KeyRun run = runKeys(editor, initial, {}, {});
        EXPECT_EQ(editor.output.size(), 0u);
        EXPECT_EQ(run.after.pos, 0);
        EXPECT_EQ(run.after.len, 0);
    }
}

TEST(ReadLine, EnterOnAnEmptyLineReturnsAnEmptyTextAndStoresNothing) {
    RecordingEditor editor({key::enter});
    char* line = editor.run(nullptr);
    ASSERT_NE(line, nullptr);
    EXPECT_STREQ(line, "");
    EXPECT_EQ(editor.historyCount(), 0);
    EXPECT_EQ(editor.ends, 1);
    // With no entry to own it, the block is the caller's to release.
    heapRelease(line);  // an empty line's block is stored nowhere
}

TEST(ReadLine, AcceptedLineIsTheNewestHistoryEntry) {
    for (KeyCode acceptKey : {key::enter, key::ctrlJ}) {
        RecordingEditor editor({'h', 'i', acceptKey});
        const char* line = editor.run("");
        ASSERT_NE(line, nullptr);
        EXPECT_STREQ(line, "hi");
        // The same address, not just equal text: the history owns the returned line, so the caller
        // must not release it.
        EXPECT_EQ(editor.historyTop()->text, line);
        EXPECT_EQ(editor.historyTop()->length, 2);
        // The text has passed to the history, so the editor may not keep a pointer to it.
        EXPECT_EQ(editor.bufferPointer(), nullptr);
        EXPECT_EQ(editor.classPointer(), nullptr);
    }
}

TEST(ReadLine, EscReturnsNullAndStillEnds) {
    RecordingEditor editor({'a', key::esc});
    EXPECT_EQ(editor.run("x"), nullptr);
    // Shows that Esc ended the line, not the script running out, which gives null as well.
    EXPECT_FALSE(editor.exhausted());
    EXPECT_EQ(editor.ends, 1);
    EXPECT_EQ(editor.historyCount(), 0);
    EXPECT_EQ(editor.bufferPointer(), nullptr);
}

TEST(ReadLine, LongLinesAreReturnedWhole) {
    // Far more than the starting capacity of 160, so the line has to grow repeatedly without
    // losing text.
    std::vector<KeyCode> keys(1000, 'q');
    keys.push_back(key::enter);
    RecordingEditor editor(keys);
    const char* line = editor.run(nullptr);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(std::string(line), std::string(1000, 'q'));
}

TEST(ReadLine, CodesFromFiveHundredTwelveInsertWithoutLookup) {
    RecordingEditor editor;
    // Rebinding every table entry to ignoreKey leaves double-byte keys inserting.
    for (int code = 0; code < keyTableSize; ++code) editor.bindKey(code, &LineInput::ignoreKey);
    // 511 is the last code in the table and 'a' is inside it too, so both are ignored; 0x889F lies
    // beyond and goes straight to insertion as two bytes.
    const KeyRun run = runKeys(editor, "", {}, {0x889F, 511, 'a'});
    EXPECT_EQ(run.after.line, "\x88\x9F");
    EXPECT_EQ(run.written, "\x88\x9F");
}

// Commands with results other than 0, 1 and 2.
class OddResultEditor : public RecordingEditor {
  public:
    CommandResult three(KeyCode) { return 3; }
    CommandResult minusOne(KeyCode) { return -1; }
};

TEST(ReadLine, OtherResultsGoOnLikeZero) {
    OddResultEditor editor;
    // The cast to a base member pointer is valid only because the object it is called on really is
    // an OddResultEditor.
    editor.bindKey(7, static_cast<KeyBinding>(&OddResultEditor::three));
    editor.bindKey(12, static_cast<KeyBinding>(&OddResultEditor::minusOne));
    // If 3 or -1 ended the line, the result would lack "ab"; Enter is what accepts it.
    editor.setScript({7, 'a', 12, 'b', key::enter});
    const char* line = editor.run(nullptr);
    ASSERT_NE(line, nullptr);
    EXPECT_STREQ(line, "ab");
}

// A binding may name a virtual operation; the override of the object's class runs.
class VirtualCommandEditor : public RecordingEditor {
  public:
    // Returns 0, which lets the line go on, so only the override can end it.
    virtual CommandResult special(KeyCode) { return 0; }
};
class OverridingEditor : public VirtualCommandEditor {
  public:
    CommandResult special(KeyCode) override { return commandAccept; }
};

TEST(KeyTable, VirtualBindingReachesTheOverride) {
    OverridingEditor editor;
    editor.bindKey(7, static_cast<KeyBinding>(&VirtualCommandEditor::special));
    // Were the base version run, the script would run out after code 7 and run would return null
    // instead of "z".
    editor.setScript({'z', 7});
    const char* line = editor.run(nullptr);
    ASSERT_NE(line, nullptr);
    EXPECT_STREQ(line, "z");
}

TEST(ReadLine, ExceptionFromGetkeyCancelsTheLineAndPassesOn) {
    RecordingEditor editor({'a', 'b'});
    // Calls readLine directly, since run would catch the exception and hide whether it was passed
    // on.
    EXPECT_THROW(editor.readLine("x"), ScriptExhausted);
    EXPECT_EQ(editor.bufferPointer(), nullptr);
    EXPECT_EQ(editor.classPointer(), nullptr);
    // The end handler runs on this way out too, so whatever it undoes is undone for an exception
    // as well.
    EXPECT_EQ(editor.ends, 1);
    EXPECT_EQ(editor.historyCount(), 0);
}

// A line that ends from outside (a signal, the end of the input) is left from its end as
// Enter leaves it: what is written next comes below the line, not over its rest.
TEST(ReadLine, ExceptionFromGetkeyLeavesTheLineFromItsEnd) {
    struct Case {
        const char* initial;
        std::vector<KeyCode> keys;
        std::string ending;  // what the ending writes
    };
    // Home and two Rights leave the cursor at 2 in "abcdef", so the ending writes "cdef" to reach
    // the end. From the start of the line it writes everything, and at the end nothing.
    const Case cases[] = {
        {"abcdef", {key::home, key::right, key::right}, "cdef"},
        {"a\x82\xA0"
         "b",
         {key::home},
         "a\x82\xA0"
         "b"},
        {"abc", {}, ""},  // at the end already
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initial);
        RecordingEditor editor(c.keys);
        EXPECT_EQ(editor.run(c.initial), nullptr);
        ASSERT_TRUE(editor.exhausted());
        // Output of the ending is recorded apart from that of the keys, so it can be compared
        // exactly.
        EXPECT_EQ(editor.endingOutput.bytes(), c.ending);
        EXPECT_EQ(editor.ends, 1);
        VirtualScreen screen;
        // Both recordings are fed in the order they were written; together they must leave the
        // full text with the cursor after it.
        screen.feed(editor.output);
        screen.feed(editor.endingOutput);
        EXPECT_TRUE(showsLine(screen, "", c.initial, static_cast<int>(std::strlen(c.initial))));
    }
}

TEST(ReadLine, ExceptionWhileBrowsingEndsBrowsing) {
    RecordingEditor editor({'o', 'l', 'd', key::enter});
    editor.run(nullptr);
    // The script runs out while "old" is shown, so the typed "new" sits in the scratch entry,
    // which must be dropped without reaching the history.
    editor.setScript({'n', 'e', 'w', key::up});
    EXPECT_THROW(editor.readLine(nullptr), ScriptExhausted);
    EXPECT_EQ(editor.historyCursor(), nullptr);
    EXPECT_EQ(editor.historyCursorIndex(), -1);
    EXPECT_FALSE(editor.hasScratch());
    EXPECT_EQ(editor.historyTexts(), std::vector<std::string>{"old"});
}

struct BindingCase {
    int code;
    KeyBinding command;
};

TEST(KeyTable, DefaultBindings) {
    const BindingCase named[] = {
        {1, &LineInput::beginningOfLine},
        {2, &LineInput::backwardChar},
        {4, &LineInput::deleteChar},
        {5, &LineInput::endOfLine},
        {6, &LineInput::forwardChar},
        {8, &LineInput::backDeleteChar},
        {9, &LineInput::completeFileName},
        {10, &LineInput::acceptLine},
        {11, &LineInput::killToEnd},
        {13, &LineInput::acceptLine},
        {14, &LineInput::nextHistory},
        {16, &LineInput::previousHistory},
        {25, &LineInput::pasteCommand},
        {27, &LineInput::cancelLine},
        {key::home, &LineInput::beginningOfLine},
        {key::up, &LineInput::previousHistory},
        {key::left, &LineInput::backwardChar},
        {key::right, &LineInput::forwardChar},
        {key::end, &LineInput::endOfLine},
        {key::down, &LineInput::nextHistory},
        {key::del, &LineInput::deleteChar},
        {key::ctrlInsert, &LineInput::pasteCommand},
    };
    RecordingEditor editor;
    for (int code = 0; code < keyTableSize; ++code) {
        // The rule for codes not named above: 32 to 255 insert themselves and the rest are
        // ignored. A named entry then replaces this expectation.
        KeyBinding expected =
            code >= 32 && code <= 255 ? &LineInput::insertChar : &LineInput::ignoreKey;
        for (const BindingCase& c : named)
            if (c.code == code) expected = c.command;
        EXPECT_TRUE(editor.keyBinding(code) == expected) << "code " << code;
    }
    // Codes outside the table, negative ones included, insert without a lookup.
    EXPECT_TRUE(editor.keyBinding(600) == &LineInput::insertChar);
    EXPECT_TRUE(editor.keyBinding(-1) == &LineInput::insertChar);
    // An editor that has bound nothing shares the default table instead of holding a copy.
    EXPECT_EQ(editor.activeTable(), &defaultKeyTable);
}

// The first bindKey gives the editor its own copy and the second writes into that copy. The shared
// table must stay unchanged, because other editors still read it.
TEST(KeyTable, BindKeyCopiesTheTableOnce) {
    RecordingEditor rebinding, other;
    rebinding.bindKey(7, &LineInput::killLine);
    const KeyTable* own = rebinding.privateTable();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(rebinding.activeTable(), own);
    rebinding.bindKey(12, &LineInput::killLine);
    EXPECT_EQ(rebinding.privateTable(), own);
    for (int code = 0; code < keyTableSize; ++code) {
        if (code != 7 && code != 12) {
            EXPECT_TRUE(rebinding.keyBinding(code) == defaultKeyTable[code]) << code;
        }
    }
    EXPECT_TRUE(rebinding.keyBinding(7) == &LineInput::killLine);
    EXPECT_TRUE(defaultKeyTable[7] == &LineInput::ignoreKey);
    EXPECT_EQ(other.activeTable(), &defaultKeyTable);
}

TEST(KeyTable, BindKeyOutsideTheTableIsIgnored) {
    RecordingEditor editor;
    // 512 is the first code past the end. Such calls are dropped before a private table is made,
    // so they cost no memory.
    for (int code : {-1, 512, 0x82A0}) editor.bindKey(code, &LineInput::cancelLine);
    EXPECT_EQ(editor.privateTable(), nullptr);
    EXPECT_TRUE(editor.keyBinding(512) == &LineInput::insertChar);
}

TEST(KeyTable, ReboundKeyRunsItsNewCommand) {
    RecordingEditor editor;
    editor.bindKey(key::ctrlG, &LineInput::killLine);
    const KeyRun run =
        runKeys(editor, "abcdefg", {key::left, key::left, key::left, key::left}, {key::ctrlG});
    // Four Lefts put the cursor at column 3 of 7: three backspaces reach the start, seven spaces
    // blank the line, and seven backspaces return to column 0.
    EXPECT_EQ(run.written, "\b\b\b       \b\b\b\b\b\b\b");
    EXPECT_EQ(run.after.len, 0);
}

}  // namespace
