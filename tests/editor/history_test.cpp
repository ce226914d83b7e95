/*
 * Checks how Up and Down move through accepted lines, what is written to the screen on the way,
 * and what becomes of the typed line and of edits to recalled ones. Each test first accepts lines
 * to fill the history, then plays keys on a new line of the same editor. A line played through
 * keys() is cancelled when its script runs out, so it adds no entry and several can follow one
 * another in a test.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/editor/key_run.h"

namespace {

using Keys = std::vector<KeyCode>;

// An editor whose history holds the given lines, oldest first.
class History : public ::testing::Test {
  protected:
    void acceptAll(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) acceptTyped(editor, line);
    }
    KeyRun keys(const char* initial, const Keys& setup, const Keys& tested) {
        return runKeys(editor, initial, setup, tested);
    }

    RecordingEditor editor;
};

// With no entries, Up must not start browsing either, so the cursor stays null and nothing is
// written.
TEST_F(History, EmptyHistoryIgnoresEveryBrowsingKey) {
    const KeyRun run = keys("abc", {}, {key::up, key::ctrlP, key::down, key::ctrlN});
    EXPECT_EQ(run.written, "");
    EXPECT_EQ(run.after.line, "abc");
    EXPECT_EQ(editor.historyCursor(), nullptr);
}

TEST_F(History, DownWhileIdleDoesNothing) {
    acceptAll({"one", "two"});
    const KeyRun run = keys("abc", {}, {key::down, key::ctrlN});
    EXPECT_EQ(run.written, "");
    EXPECT_EQ(run.after.line, "abc");
}

TEST_F(History, UpShowsTheNewestAndDownRestoresTheTypedLine) {
    acceptAll({"first", "newest"});
    const KeyRun up = keys(nullptr, {'a', 'b', 'c'}, {key::up});
    // Three backspaces return to the line's start; "newest" is longer than "abc", so nothing is
    // left to blank.
    EXPECT_EQ(up.written, "\b\b\bnewest");
    EXPECT_EQ(up.after.line, "newest");
    EXPECT_EQ(up.after.pos, 6);

    const KeyRun down = keys(nullptr, {'a', 'b', 'c', key::up}, {key::down});
    // Six backspaces go back over "newest", "abc" covers half of it, three spaces blank the rest,
    // and three backspaces put the cursor after the "c".
    EXPECT_EQ(down.written, std::string(6, '\b') + "abc   \b\b\b");
    EXPECT_EQ(down.after.line, "abc");
    EXPECT_EQ(down.after.pos, 3);
}

TEST_F(History, DownBackToTheTypedLineEndsBrowsing) {
    acceptAll({"one"});
    editor.setScript({'a', 'b', 'c', key::up, key::down});
    bool idleAfterDown = false;
    editor.beforeKey = [&](RecordingEditor& e, std::size_t index) {
        // Looked at while the line is still open, since the cancel that follows would also end
        // browsing and hide a Down that did not.
        if (index == 5)
            idleAfterDown =
                e.historyCursor() == nullptr && e.historyCursorIndex() == -1 && !e.hasScratch();
    };
    editor.run(nullptr);
    EXPECT_TRUE(idleAfterDown);
    const KeyRun again = keys(nullptr, {'a', 'b', 'c', key::up, key::down}, {key::down});
    EXPECT_EQ(again.written, "");
}

TEST_F(History, UpAtTheOldestKeepsEdits) {
    acceptAll({"old", "new"});
    // There is nothing older to show, so the line is not reloaded and the typed X stays.
    const KeyRun run = keys(nullptr, {key::up, key::up, 'X'}, {key::up, key::ctrlP});
    EXPECT_EQ(run.written, "");
    EXPECT_EQ(run.after.line, "oldX");
}

TEST_F(History, EditsOfARecalledEntryAreDiscardedWhenMovingOn) {
    acceptAll({"old", "new"});
    // Backspace turns "new" into "ne"; moving to "old" and back reloads the entry, so the full
    // "new" returns.
    const KeyRun run = keys(nullptr, {key::up, key::backspace, key::up}, {key::down});
    EXPECT_EQ(run.after.line, "new");
    EXPECT_EQ(editor.historyTexts(), (std::vector<std::string>{"old", "new"}));
}

TEST_F(History, AcceptedEditedEntryBecomesTheNewest) {
    acceptAll({"old", "new"});
    // The edit goes into a new entry, and the recalled "old" stays as it was.
    editor.setScript({key::up, key::up, '!', key::enter});
    ASSERT_NE(editor.run(nullptr), nullptr);
    EXPECT_EQ(editor.historyTexts(), (std::vector<std::string>{"old", "new", "old!"}));
}

TEST_F(History, WhatIsStored) {
    // Under the default rules repeats and lines of spaces are stored; only the empty line is not.
    acceptAll({"same", "same", "   ", ""});
    EXPECT_EQ(editor.historyTexts(), (std::vector<std::string>{"same", "same", "   "}));
    EXPECT_EQ(editor.historyCount(), 3);
}

TEST_F(History, ShorterEntryBlanksTheSurplus) {
    acceptAll({"ab"});
    // The cursor is at column 5 of 7, so five backspaces reach the start. After "ab", five spaces
    // blank columns 2 to 6, including text that was right of the cursor, and five backspaces
    // return to column 2.
    const KeyRun run = keys("abcdefg", {key::left, key::left}, {key::up});
    EXPECT_EQ(run.written, "\b\b\b\b\bab     \b\b\b\b\b");
    EXPECT_EQ(run.after.pos, 2);
}

TEST_F(History, RecalledDoubleByteEntryKeepsItsClasses) {
    // The literal is split because a hex escape takes in every hex digit after it, and 'b' is one.
    acceptAll(
        {"a\x88\x9F"
         "b\x82\xA0"});
    // From position 6, Left skips the two-byte character to 4, then 'b' to 3; Backspace removes
    // both bytes of the character before it and leaves position 1. That needs the byte classes
    // rebuilt on recall.
    const KeyRun run = keys(nullptr, {key::up}, {key::left, key::left, key::backspace});
    EXPECT_EQ(run.after.classes, (std::vector<unsigned char>{0, 0, 1, 2}));
    EXPECT_EQ(run.after.line, "ab\x82\xA0");
    EXPECT_EQ(run.after.pos, 1);
}

TEST_F(History, CancelWhileBrowsingLeavesTheHistoryIdle) {
    acceptAll({"one", "two"});
    editor.setScript({'x', key::up, key::up, key::esc});
    EXPECT_EQ(editor.run(nullptr), nullptr);
    EXPECT_EQ(editor.historyCursor(), nullptr);
    EXPECT_EQ(editor.historyCursorIndex(), -1);
    EXPECT_FALSE(editor.hasScratch());

    // Browsing starts afresh at "two"; a cursor left over from the cancelled line would go on from
    // "one".
    const KeyRun next = keys(nullptr, {'y'}, {key::up});
    EXPECT_EQ(next.after.line, "two");
    const KeyRun back = keys(nullptr, {'y', key::up}, {key::down});
    EXPECT_EQ(back.after.line, "y");
}

TEST_F(History, CursorIndexCountsFromTheOldest) {
    acceptAll({"1", "2", "3"});
    EXPECT_EQ(editor.historyCount(), 3);
    std::vector<int> indexes;
    std::vector<std::string> shown;
    editor.setScript({key::up, key::up, key::up, key::up});
    editor.beforeKey = [&](RecordingEditor& e, std::size_t index) {
        // No key has been played at index 0; from then on each call sees what the key before it
        // did.
        if (index == 0) return;
        indexes.push_back(e.historyCursorIndex());
        shown.push_back(e.state().line);
    };
    editor.run(nullptr);
    // The newest of three entries has index 3, and the fourth Up stays on index 1.
    EXPECT_EQ(indexes, (std::vector<int>{3, 2, 1, 1}));
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "1"}));
}

TEST_F(History, TheHistoryOutlivesEachLine) {
    acceptAll({"kept"});
    const KeyRun run = keys(nullptr, {}, {key::up});
    EXPECT_EQ(run.after.line, "kept");
    EXPECT_EQ(editor.historyTexts(), std::vector<std::string>{"kept"});
}

}  // namespace
