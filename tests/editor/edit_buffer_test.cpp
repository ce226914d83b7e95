/*
 * Checks how the line editor stores and changes its text: growth of the buffer, the class kept
 * beside each byte (0 single, 1 lead, 2 trail), and what the edit primitives write. Some tests
 * play keys through runKeys and compare the state before and after the last group of keys. Others
 * call a primitive directly from the beforeKey hook, once the setup keys have been handled, so
 * that its own output and changes stand alone. Positions and lengths are in bytes, so a
 * double-byte character counts as two.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/editor/key_run.h"

namespace {

std::string repeated(int n, char c = 'x') {
    return std::string(n, c);
}

std::vector<KeyCode> typed(int n) {
    return std::vector<KeyCode>(n, 'x');
}

struct GrowthCase {
    // Also becomes the test name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    int initialBytes;
    int typedBytes;  // brings len to capacity
    KeyCode key;
    int expectedCapacity;
};

// GoogleTest finds this by argument type and prints the name of a case instead of its raw bytes.
void PrintTo(const GrowthCase& c, std::ostream* os) {
    *os << c.name;
}

class BufferGrowth : public ::testing::TestWithParam<GrowthCase> {};

TEST_P(BufferGrowth, GrowsBothArraysByFortySpareBytes) {
    const GrowthCase& c = GetParam();
    const std::string initial = repeated(c.initialBytes);
    const KeyRun run = runKeys(initial.c_str(), typed(c.typedBytes), {c.key});
    // The last key must meet a full buffer, or it would fit without any growth.
    EXPECT_EQ(run.before.len, run.before.capacity);
    // The new capacity is the length needed plus 40: one byte on top of 160 gives 161 + 40 = 201,
    // and a double-byte key gives 162 + 40 = 202.
    EXPECT_EQ(run.after.capacity, c.expectedCapacity);
    EXPECT_EQ(run.after.pos, run.after.len);
}

INSTANTIATE_TEST_SUITE_P(
    EditBuffer, BufferGrowth,
    ::testing::Values(GrowthCase{"one_byte", 0, 160, 'a', 160 + 41},
                      GrowthCase{"two_bytes", 0, 160, key::sjis(0x82, 0xA0), 160 + 42},
                      GrowthCase{"after_long_initial", 200, 160, 'a', 360 + 41}),
    [](const auto& info) { return info.param.name; });

TEST(EditBuffer, DoubleByteKeyBeforeTailEchoesAndReturns) {
    const KeyRun run = runKeys("abcd", {key::left, key::left}, {key::sjis(0x82, 0xA0)});
    // The new character is written first, then the tail "cd", then one backspace for each tail
    // byte, which leaves the cursor right after the insertion. The literals are split because a
    // hex escape takes in every hex digit that follows, and 'c' and 'd' are such digits.
    EXPECT_EQ(run.written,
              "\x82\xA0"
              "cd\b\b");
    EXPECT_EQ(run.after.line,
              "ab\x82\xA0"
              "cd");
    EXPECT_EQ(run.after.classes, (std::vector<unsigned char>{0, 0, 1, 2, 0, 0}));
    EXPECT_EQ(run.after.pos, run.before.pos + 2);
    EXPECT_EQ(run.after.len, run.before.len + 2);
}

TEST(EditBuffer, InsertCharClassFollowsTheKeyShape) {
    RecordingEditor editor;
    // The binding sends 0x141 to insertChar itself, which still writes and stores nothing for it.
    editor.bindKey(0x141, &LineInput::insertChar);
    // 0x141 is a key without a character; 0x82 alone is a single byte, lead bit or not.
    const KeyRun run = runKeys(editor, "ab", {}, {0x141, 'A', 0x82});
    EXPECT_EQ(run.written, "A\x82");
    EXPECT_EQ(run.after.line, "abA\x82");
    EXPECT_EQ(run.after.classes, (std::vector<unsigned char>{0, 0, 0, 0}));
}

// Runs one primitive in the middle of a line and reports what it did.
template <typename Action>
KeyRun afterPrimitive(const char* initial, const std::vector<KeyCode>& setup, Action action) {
    RecordingEditor editor;
    KeyRun run;
    std::vector<KeyCode> script = setup;
    editor.setScript(script);
    editor.beforeKey = [&](RecordingEditor& e, std::size_t index) {
        // The index equals the setup size when the editor asks for the key after the last setup
        // key, so by then each of those has taken effect. With an empty setup that is the very
        // first request.
        if (index != setup.size()) return;
        run.before = e.state();
        // Output from here on belongs to the action; what the initial text and the setup keys
        // wrote stays out of the result.
        const std::size_t mark = e.output.size();
        action(e);
        run.after = e.state();
        run.written = e.output.bytes(mark);
        run.backspaceCalls = e.output.backspaceCalls(mark);
    };
    editor.run(initial);
    return run;
}

TEST(EditBuffer, RedrawTailAtEndWritesNothingAndMovesBackZero) {
    const KeyRun run = afterPrimitive("abc", {}, [](RecordingEditor& e) { e.redrawTail(0); });
    EXPECT_EQ(run.written, "");
    // At the end of the line there is still one call, backspace(0), which the written bytes alone
    // can't show.
    EXPECT_EQ(run.backspaceCalls, std::vector<int>{0});
}

TEST(EditBuffer, RedrawTailBlanksBehindTheLine) {
    // Del has already made the line "abxy" with the cursor at 2. Redrawing with 2 blanks writes
    // "xy" and two spaces, then moves back 2 + 2 = 4 columns. Without the blanks, the old last two
    // columns would stay on the screen.
    const KeyRun run = afterPrimitive("ab\x82\xA0xy", {key::home, key::right, key::right, key::del},
                                      [](RecordingEditor& e) { e.redrawTail(2); });
    EXPECT_EQ(run.written, "xy  \b\b\b\b");
    EXPECT_EQ(run.backspaceCalls, std::vector<int>{4});
}

// A count of -1 takes the text up to its terminator, and a null text inserts 0 bytes. The cursor
// stays at 3, in front of the new text, and nothing is written, so moving on and redrawing are
// left to the caller.
TEST(EditBuffer, InsertStringChangesOnlyTheArrays) {
    int nullResult = -1, result = -1;
    const KeyRun none = afterPrimitive(
        "abcd", {key::left}, [&](RecordingEditor& e) { nullResult = e.insertString(nullptr, -1); });
    EXPECT_EQ(nullResult, 0);
    EXPECT_EQ(none.after.line, none.before.line);

    const KeyRun three = afterPrimitive(
        "abcd", {key::left}, [&](RecordingEditor& e) { result = e.insertString("xyz", -1); });
    EXPECT_EQ(result, 3);
    EXPECT_EQ(three.after.line, "abcxyzd");
    EXPECT_EQ(three.after.pos, 3);
    EXPECT_EQ(three.written, "");
}

struct ReplaceCase {
    const char* name;
    const char* initial;
    int at;
    int oldCount;
    const char* text;
    int count;
    // The change in length, not the new length: 5 bytes replaced by 2 give -3.
    int expectedResult;
    const char* expectedLine;
    std::vector<unsigned char> expectedClasses;
};

void PrintTo(const ReplaceCase& c, std::ostream* os) {
    *os << c.name;
}

class ReplaceRange : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceRange, ReplacesOnlyTheRange) {
    const ReplaceCase& c = GetParam();
    int result = 0;
    const KeyRun run = afterPrimitive(c.initial, {}, [&](RecordingEditor& e) {
        result = e.replaceRange(c.at, c.oldCount, c.text, c.count);
    });
    EXPECT_EQ(result, c.expectedResult);
    EXPECT_EQ(run.after.line, c.expectedLine);
    EXPECT_EQ(run.after.classes, c.expectedClasses);
    // The position is not adjusted, even when the line gets shorter than it: in "shrinks" it stays
    // at 7 while the line is down to 4 bytes. A caller has to set it afterwards.
    EXPECT_EQ(run.after.pos, run.before.pos);
    EXPECT_EQ(run.written, "");
}

// Classes follow from the new bytes, so they can change when the length does not: "bc" replaced by
// a pair goes from 0, 0 to 1, 2. A lone lead byte gets 0 inside the line but 1 at its end. In
// "pair_classes", 0x40 is a trail byte because 0xE0 comes before it, while 0x41 follows a finished
// pair and is single.
INSTANTIATE_TEST_SUITE_P(
    EditBuffer, ReplaceRange,
    ::testing::Values(ReplaceCase{"shrinks", "abcdefg", 0, 5, "XY", -1, -3, "XYfg", {0, 0, 0, 0}},
                      ReplaceCase{"grows", "abc", 0, 2, "WXYZ", 4, 2, "WXYZc", {0, 0, 0, 0, 0}},
                      ReplaceCase{"same_length",
                                  "abcd",
                                  1,
                                  2,
                                  "\x82\xA0",
                                  -1,
                                  0,
                                  "a\x82\xA0"
                                  "d",
                                  {0, 1, 2, 0}},
                      ReplaceCase{"uses_count_bytes", "ab", 2, 0, "xyz", 1, 1, "abx", {0, 0, 0}},
                      // A lead byte that ends the text but not the line is a character of its own.
                      ReplaceCase{"lone_lead_in_middle",
                                  "abcd",
                                  1,
                                  1,
                                  "x\x82",
                                  -1,
                                  1,
                                  "ax\x82"
                                  "cd",
                                  {0, 0, 0, 0, 0}},
                      ReplaceCase{
                          "lone_lead_at_end", "abcd", 2, 2, "\x82", -1, -1, "ab\x82", {0, 0, 1}},
                      ReplaceCase{"pair_classes",
                                  "",
                                  0,
                                  0,
                                  "\x88\x9F\x41\xE0\x40",
                                  -1,
                                  5,
                                  "\x88\x9F\x41\xE0\x40",
                                  {1, 2, 0, 1, 2}}),
    [](const auto& info) { return info.param.name; });

TEST(EditBuffer, LoneLeadPastedIntoTheMiddleLeavesTheNextByteAlone) {
    RecordingEditor editor;
    editor.setPaste(std::string("\x82"));
    const KeyRun run = runKeys(editor, "a\x82\xA0", {key::home, key::right}, {key::ctrlY});
    EXPECT_EQ(run.after.line, "a\x82\x82\xA0");
    // Were the pasted 0x82 classed as a lead, it would claim the 0x82 after it and leave 0xA0
    // without its own lead.
    EXPECT_EQ(run.after.classes, (std::vector<unsigned char>{0, 0, 1, 2}));
    EXPECT_EQ(run.after.pos, 2);
}

TEST(EditBuffer, TypingAfterALoneLeadMakesItASingleByte) {
    // Left then steps over each byte by itself instead of taking two as one character.
    const KeyRun run = runKeys("ab\x82", {'c'}, {key::left, key::left});
    // 0x82 ends the initial line and then gets 'c' behind it, which is a valid trail byte value.
    // Taken as a pair, the two Lefts would go from 4 to 2 to 1 with three backspaces; as single
    // bytes they go from 4 to 3 to 2.
    EXPECT_EQ(run.after.classes, (std::vector<unsigned char>{0, 0, 0, 0}));
    EXPECT_EQ(run.written, "\b\b");
    EXPECT_EQ(run.after.pos, 2);
}

}  // namespace
