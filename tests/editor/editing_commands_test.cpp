/*
 * Plays keys through the line editor and compares the bytes it writes, the text it holds and the
 * cursor offset with literal expectations. A table covers moves, deletions and kills, while
 * separate tests cover pastes, rebound keys, direct command calls and joined marks. A run starts
 * with the cursor at the end of the initial text, plays the setup keys, then the keys under test,
 * whose output alone is compared. The last test depends on environment variables, so the order of
 * its steps matters.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <ostream>
#include <string>

#include "platform/encoding/codeset.h"
#include "platform/encoding/line_codec.h"
#include "tests/editor/key_run.h"

namespace {

using Keys = std::vector<KeyCode>;

struct CommandCase {
    const char* name;
    const char* initial;
    Keys setup;  // moves the cursor into place
    Keys keys;   // the keys under test
    // Bytes sent to the screen by `keys` alone; what the setup moves write is left out.
    std::string written;
    std::string line;
    // A byte offset, not a character count: after "a" and one double-byte character it is 3.
    int pos;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// CommandCase. Without it a failing case would be printed as a raw dump of the struct's bytes.
void PrintTo(const CommandCase& c, std::ostream* os) {
    *os << c.name;
}

class EditingCommand : public ::testing::TestWithParam<CommandCase> {};

TEST_P(EditingCommand, WritesExactlyAndLeavesTheLine) {
    const CommandCase& c = GetParam();
    const KeyRun run = runKeys(c.initial, c.setup, c.keys);
    EXPECT_EQ(run.written, c.written);
    EXPECT_EQ(run.after.line, c.line);
    EXPECT_EQ(run.after.pos, c.pos);
}

const Keys home = {key::home};
const std::string kana = "\x82\xA0";  // a double-byte character

// Expected output reads as cursor travel. In backspace_single the cursor sits after "b": one \b
// steps onto it, "c" overwrites it, a space blanks the old "c", and two \b return to column 1. A
// double-byte character takes two columns, hence the pairs of \b and spaces. The lambda at the end
// turns each name into a test name, so names must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Commands, EditingCommand,
    ::testing::Values(
        // At the edges nothing is written.
        CommandCase{"backspace_at_start", "abc", home, {key::backspace}, "", "abc", 0},
        CommandCase{"left_at_start", "abc", home, {key::left, key::ctrlB}, "", "abc", 0},
        CommandCase{"delete_at_end", "abc", {}, {key::del, key::ctrlD}, "", "abc", 3},
        CommandCase{"right_at_end", "abc", {}, {key::right, key::ctrlF}, "", "abc", 3},
        // Double-byte characters move and go as a whole.
        CommandCase{
            "backspace_double_at_end", "ab\x82\xA0", {}, {key::backspace}, "\b\b  \b\b", "ab", 2},
        CommandCase{"delete_double_in_middle",
                    "a\x82\xA0xy",
                    {key::home, key::right},
                    {key::del},
                    "xy  \b\b\b\b",
                    "axy",
                    1},
        CommandCase{"right_over_double", "\x82\xA0z", home, {key::right}, kana, kana + "z", 2},
        CommandCase{
            "left_over_double", "\x82\xA0z", {key::left}, {key::left}, "\b\b", kana + "z", 0},
        CommandCase{"backspace_single", "abc", {key::left}, {key::backspace}, "\bc \b\b", "ac", 1},
        // A lone lead byte that ends the line is one byte to every command.
        CommandCase{
            "right_on_lone_lead", "a\x82", home, {key::right, key::right}, "a\x82", "a\x82", 2},
        CommandCase{"left_over_lone_lead", "ab\x82", {}, {key::left}, "\b", "ab\x82", 2},
        CommandCase{"backspace_lone_lead", "ab\x82", {}, {key::backspace}, "\b \b", "ab", 2},
        CommandCase{"backspace_only_lone_lead", "\x82", {}, {key::backspace}, "\b \b", "", 0},
        CommandCase{"delete_lone_lead", "ab\x82", {key::left}, {key::del}, " \b", "ab", 2},
        // Home, End and the kills.
        CommandCase{"home", "abcde", {}, {key::home}, "\b\b\b\b\b", "abcde", 0},
        CommandCase{"ctrl_a_at_start", "abcde", home, {key::ctrlA}, "", "abcde", 0},
        CommandCase{"end", "abcde", home, {key::end}, "abcde", "abcde", 5},
        CommandCase{"ctrl_e_double", "a\x82\xA0", home, {key::ctrlE}, "a\x82\xA0", "a\x82\xA0", 3},
        CommandCase{"kill_to_end_middle",
                    "0123456789",
                    home,
                    {key::right, key::right, key::right, key::right, key::ctrlK},
                    "0123      \b\b\b\b\b\b",
                    "0123",
                    4},
        CommandCase{"kill_to_end_at_end", "abc", {}, {key::ctrlK}, "", "abc", 3},
        // Keys without a command change nothing.
        CommandCase{"ignored_keys",
                    "abc",
                    {key::left},
                    {0, key::ctrlC, key::ctrlG, key::ctrlL, key::insert, key::pageUp, 511},
                    "",
                    "abc",
                    2}),
    [](const auto& info) { return info.param.name; });

TEST(Commands, KillToEndWritesSpacesThenBackspaces) {
    // The exact calls: six spaces, one backspace(6); at the end one backspace(0).
    const KeyRun middle = runKeys(
        "0123456789", {key::home, key::right, key::right, key::right, key::right}, {key::ctrlK});
    // The list holds the count passed to each call, which the written bytes can't show: six calls
    // of one would look the same. The 6 is the length 10 less the cursor's 4.
    EXPECT_EQ(middle.backspaceCalls, std::vector<int>{6});
    EXPECT_EQ(middle.after.len, 4);
    const KeyRun atEnd = runKeys("abc", {}, {key::ctrlK});
    // A call with count 0 leaves no bytes, so only this list reveals it.
    EXPECT_EQ(atEnd.backspaceCalls, std::vector<int>{0});
}

TEST(Commands, KillLineClearsTheWholeLine) {
    RecordingEditor editor;
    // Has to be bound here, since the table above expects this key to change nothing by default.
    editor.bindKey(key::ctrlG, &LineInput::killLine);
    const KeyRun run =
        runKeys(editor, "abcdefg", {key::home, key::right, key::right, key::right}, {key::ctrlG});
    // From offset 3 of 7: three \b reach the start, seven spaces blank the text, and seven \b
    // return to column 0.
    EXPECT_EQ(run.written, "\b\b\b       \b\b\b\b\b\b\b");
    EXPECT_EQ(run.after.len, 0);
    EXPECT_EQ(run.after.pos, 0);
}

// A key that is no digit bound to the count (the init file may bind it so) ends the count
// with no command to run, instead of counting again without end.
TEST(Commands, ACountEndedByAKeyBoundToTheCountRunsNothing) {
    RecordingEditor editor;
    editor.bindKey(key::ctrlG, &LineInput::digitArgument);
    const KeyRun run = runKeys(editor, "abc", {}, {key::ctrlG, 'x'});
    // A single "x" shows that the next key is typed normally, with no count left over to repeat
    // it.
    EXPECT_EQ(run.after.line, "abcx");
}

TEST(Commands, PasteWithoutTextDoesNothing) {
    const KeyRun run = runKeys("abc", {key::left}, {key::ctrlY, key::ctrlInsert});
    EXPECT_EQ(run.written, "");
    EXPECT_EQ(run.after.line, "abc");
}

TEST(Commands, PasteInsertsAtTheCursorAndRedrawsTheTail) {
    RecordingEditor editor;
    editor.setPaste(std::string("xyz"));
    const KeyRun run = runKeys(editor, "abcd", {key::left, key::left}, {key::ctrlY});
    // The pasted text is followed by the tail "cd", then two \b bring the cursor back to just
    // after the paste.
    EXPECT_EQ(run.written, "xyzcd\b\b");
    EXPECT_EQ(run.after.line, "abxyzcd");
    // `before` is the state after the setup keys, here offset 2 of 4, so the paste ends at 5 of 7.
    EXPECT_EQ(run.after.pos, run.before.pos + 3);
    EXPECT_EQ(run.after.len, run.before.len + 3);
}

TEST(Commands, PastedDoubleByteTextKeepsItsClasses) {
    RecordingEditor editor;
    // The literal is split because a hex escape takes every hex digit that follows, and "a" would
    // be read as part of \x9F.
    editor.setPaste(
        std::string("\x88\x9F"
                    "a"));
    const KeyRun run = runKeys(editor, "", {}, {key::ctrlInsert, key::left, key::left});
    // Class 1 marks a lead byte, 2 its trail byte and 0 a single byte. The two moves left go from
    // 3 to 2 over "a", then to 0 over the whole pair.
    EXPECT_EQ(run.after.classes, (std::vector<unsigned char>{1, 2, 0}));
    EXPECT_EQ(run.after.pos, 0);
}

TEST(Commands, AcceptCancelAndIgnoreChangeNothing) {
    for (KeyBinding command :
         {&LineInput::acceptLine, &LineInput::cancelLine, &LineInput::ignoreKey}) {
        RecordingEditor editor;
        editor.setScript({key::left});
        // If the hook never ran, both saved lines would be empty and equal; the untouched -7 is
        // what would give it away.
        CommandResult result = -7;
        LineState before, after;
        std::size_t mark = 0;
        editor.beforeKey = [&](RecordingEditor& e, std::size_t index) {
            // Index 1 comes after the left key has been handled, so the cursor stands before the
            // double-byte character, with text on both sides.
            if (index != 1) return;
            before = e.state();
            mark = e.output.size();
            // Called directly rather than through a binding, to get at the return value. The 'q'
            // must not end up in the line.
            result = (e.*command)('q');
            after = e.state();
        };
        editor.run("ab\x82\xA0");
        EXPECT_EQ(after.line, before.line);
        EXPECT_EQ(after.pos, before.pos);
        // Compared once the run is over, so output written after the command returned would count
        // too.
        EXPECT_EQ(editor.output.size(), mark);
        const CommandResult expected = command == &LineInput::acceptLine   ? commandAccept
                                       : command == &LineInput::cancelLine ? commandCancel
                                                                           : commandGoOn;
        EXPECT_EQ(result, expected);
    }
}

}  // namespace

namespace {

// With the locale's text taken, a combining mark typed on its own joins the character
// before the cursor: the line holds the one code of both, which Backspace takes whole.
TEST(Commands, TypedMarkJoinsTheCharacterBeforeIt) {
    // Both variables have to be set before the first run below, as the joining depends on them.
    setenv("LC_ALL", "ja_JP.UTF-8", 1);
    setenv("QUORLINE_CODESET", "locale", 1);
    const platform::LineCodec codec(platform::codesetNamed("UTF-8"), true);
    std::string mark, joined;
    // These UTF-8 bytes are the combining acute accent, alone here and after an "e" in the next
    // call.
    codec.toLine("\xCC\x81", 2, mark, platform::LineCodec::Invalid::fail);
    codec.toLine("e\xCC\x81", 3, joined, platform::LineCodec::Invalid::fail);
    // ASSERT stops the test here, because both bytes of `mark` are indexed below.
    ASSERT_EQ(mark.size(), 2u);
    ASSERT_EQ(joined.size(), 2u);
    // A double-byte key is lead * 256 + trail, so 0x82 and 0xA0 give 0x82A0. The casts keep bytes
    // above 0x7F from turning negative where char is signed.
    const KeyCode markKey =
        static_cast<unsigned char>(mark[0]) * 256 + static_cast<unsigned char>(mark[1]);

    const KeyRun typed = runKeys("xe", {}, {markKey});
    EXPECT_EQ(typed.after.line, "x" + joined);
    // One byte for "x" and two for the joined code, which replaced the single byte of "e".
    EXPECT_EQ(typed.after.pos, 3);
    EXPECT_EQ(runKeys("xe", {markKey}, {key::backspace}).after.line, "x");
    const KeyRun between = runKeys("xey", {key::left}, {markKey});  // the rest moves right
    EXPECT_EQ(between.after.line, "x" + joined + "y");
    EXPECT_EQ(between.after.pos, 3);
    EXPECT_EQ(runKeys("", {}, {markKey}).after.line, mark);           // no character before it
    EXPECT_EQ(runKeys("\t", {}, {markKey}).after.line, "\t" + mark);  // nor on a control
    unsetenv("QUORLINE_CODESET");
    // The same keys now give a different line, so the setting must not be remembered from the
    // earlier runs.
    EXPECT_EQ(runKeys("xe", {}, {markKey}).after.line, "xe" + mark);  // without the setting
    unsetenv("LC_ALL");
}

}  // namespace
