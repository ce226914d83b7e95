// The console editor's keys beyond the default table, key by key on a terminal emulator:
// after every key the buffer keeps its invariants and the screen shows the line with the
// cursor at pos.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "conversion/conversion_engine.h"
#include "tests/console/scripted_console.h"

namespace {

using namespace scripted;

// SetUp runs before the test body, so skipStartup is called before an editor is built. The table
// cases and the plain tests below share this step.
class ConsoleKeys : public ::testing::Test {
  protected:
    void SetUp() override { conversionEngine().skipStartup(); }
};

// Adds WithParamInterface to ConsoleKeys instead of deriving from TestWithParam, which would bring
// in a second testing::Test base.
class ConsoleKeyCase : public ConsoleKeys, public ::testing::WithParamInterface<KeyCase> {};

// An editor is built afresh for the row under test. The row yank_with_nothing_killed depends on
// that: it expects no text to be left from the kills of rows before it.
TEST_P(ConsoleKeyCase, LeavesTheLineAndTheScreen) {
    ScriptedConsole editor;
    checkKeyCase(editor, GetParam());
}

using namespace key;

// Two double-byte characters: a, i in hiragana.
#define KANA_A "\x82\xA0"
// These are macros, not constants, so that they join with the literals beside them. An escape ends
// with its own literal, so in KANA_A "b" the b is not read as one more hex digit.
#define KANA_I "\x82\xA2"

// A row holds a name, the starting line, the keys, then the expected line and cursor in bytes. The
// cursor starts at the line's end: alt_b_twice moves from 10 to 8, then to 3, a kana being two
// bytes. In alt_y_rotates_and_wraps the kills are "def", then "abc "; the yank gives "abc ", the
// first Alt-Y "def", the second "abc " again. undo_back_to_the_initial_line sends five undos for
// three changes, as its backspace meets an empty line; the surplus must do nothing. Test names
// come from the row names, so these must be unique.
INSTANTIATE_TEST_SUITE_P(
    Keys, ConsoleKeyCase,
    ::testing::Values(
        // Words: letters, digits and double-byte characters; the rest separates them.
        KeyCase{
            "alt_b_twice", "ab " KANA_A KANA_I " c9", {altB, altB}, "ab " KANA_A KANA_I " c9", 3},
        KeyCase{"alt_f_twice",
                "ab " KANA_A KANA_I " c9",
                {home, altF, altF},
                "ab " KANA_A KANA_I " c9",
                7},
        KeyCase{"ctrl_left_right", "foo-bar", {ctrlLeft, ctrlLeft, ctrlRight}, "foo-bar", 3},
        KeyCase{"alt_b_at_start", "abc", {home, altB}, "abc", 0},
        KeyCase{"alt_b_half_width_katakana", "a-\xB1\xB2", {altB}, "a-\xB1\xB2", 2},
        KeyCase{"alt_f_over_separators_only", "ab--", {home, altF, altF}, "ab--", 4},
        // Kills and yanks.
        KeyCase{"ctrl_k_then_yank_at_start",
                "abcdef",
                {home, right, right, ctrlK, home, ctrlY},
                "cdefab",
                4},
        KeyCase{"ctrl_u", "abcdef", {left, left, ctrlU}, "ef", 0},
        KeyCase{"ctrl_w_blank_word", "foo-bar baz  ", {ctrlW}, "foo-bar ", 8},
        KeyCase{"ctrl_w_double_byte", "x " KANA_A "-" KANA_I, {ctrlW}, "x ", 2},
        KeyCase{"alt_backspace_word", "foo-bar", {altBackspace}, "foo-", 4},
        KeyCase{"alt_backspace_double_byte", "ab" KANA_A KANA_I, {left, altBackspace}, KANA_I, 0},
        KeyCase{"alt_d_double_byte", KANA_A KANA_I " x", {home, altD}, " x", 0},
        KeyCase{"backward_kills_in_a_row_prepend",
                "one two three",
                {ctrlW, ctrlW, ctrlY},
                "one two three",
                13},
        KeyCase{"ctrl_k_after_ctrl_u_appends",
                "abcdef",
                {left, left, left, ctrlU, ctrlK, ctrlY},
                "abcdef",
                6},
        KeyCase{"ctrl_insert_yanks", "abc", {ctrlW, ctrlInsert, ctrlInsert}, "abcabc", 6},
        KeyCase{"alt_y_rotates_and_wraps",
                "abc def",
                {ctrlW, home, ctrlK, ctrlY, altY, altY},
                "abc ",
                4},
        KeyCase{"alt_y_goes_back_one", "abc def", {ctrlW, home, ctrlK, ctrlY, altY}, "def", 3},
        KeyCase{"alt_y_not_after_yank", "abc def", {ctrlW, ctrlY, left, altY}, "abc def", 6},
        KeyCase{"yank_with_nothing_killed", "abc", {ctrlY, altY}, "abc", 3},
        // Transpose.
        KeyCase{"ctrl_t_middle", "abc", {left, ctrlT}, "acb", 3},
        KeyCase{"ctrl_t_at_end", "abc", {ctrlT}, "acb", 3},
        KeyCase{"ctrl_t_double_at_end", "a" KANA_A, {ctrlT}, KANA_A "a", 3},
        KeyCase{
            "ctrl_t_double_middle", KANA_A "b" KANA_I, {home, right, ctrlT}, "b" KANA_A KANA_I, 3},
        KeyCase{"ctrl_t_lone_lead_at_end",
                "ab\x82",
                {ctrlT},
                "a\x82"
                "b",
                3},
        KeyCase{"ctrl_t_at_start", "abc", {home, ctrlT}, "abc", 0},
        KeyCase{"ctrl_t_one_character", KANA_A, {ctrlT}, KANA_A, 2},
        // Undo.
        KeyCase{
            "undo_typed_run_at_once", "ab", {'c', 'd', sjis(0x82, 0xA0), ctrlUnderscore}, "ab", 2},
        KeyCase{"undo_back_to_the_initial_line",
                "ab" KANA_A,
                {'c', left, del, ctrlW, backspace, ctrlUnderscore, ctrlUnderscore, ctrlUnderscore,
                 ctrlUnderscore, ctrlUnderscore},
                "ab" KANA_A,
                4},
        KeyCase{"undo_puts_the_cursor_back", "abc", {home, right, ctrlK, ctrlUnderscore}, "abc", 1},
        KeyCase{"undo_keeps_cursor_moves_out", "abc", {'d', home, ctrlUnderscore}, "abc", 3},
        KeyCase{"undo_a_transpose", "abc", {ctrlT, ctrlUnderscore}, "abc", 3},
        KeyCase{"ctrl_x_ctrl_u_undoes", "abc", {ctrlW, ctrlX, ctrlU}, "abc", 3},
        KeyCase{"ctrl_x_drops_another_key", "abc", {ctrlX, 'q', 'r'}, "abcr", 4},
        // Ctrl-L: the line on the top row, the rows below it blank.
        KeyCase{"ctrl_l", "a" KANA_A "b", {left, ctrlL}, "a" KANA_A "b", 3},
        KeyCase{"ctrl_l_then_edit", "abc", {ctrlL, home, 'x', altF}, "xabc", 4}),
    [](const auto& info) { return std::string(info.param.name); });

#undef KANA_A
#undef KANA_I

TEST_F(ConsoleKeys, CtrlLDrawsTheStatusLineAgain) {
    ScriptedConsole editor;
    EXPECT_TRUE(editor.play("abc", {left, ctrlL}, "[ mode ]"));
    // Rows count from 0, so this is the bottom one. The text has eight characters, and two blanks
    // fill the ten that are compared.
    EXPECT_EQ(editor.screen->row(screenRows - 1, 10), "[ mode ]  ");
    // Row 1 is right below the line, which Ctrl-L put on row 0; nothing of the status text may
    // turn up there.
    EXPECT_EQ(editor.screen->row(1, 10), std::string(10, ' '));
}

// Both lines are played on one editor. Ctrl-W takes "this" and Enter ends the first line; Ctrl-Y
// on the empty second line must still find it, so whatever is reset between lines has to leave the
// kill ring alone.
TEST_F(ConsoleKeys, TheKillRingOutlivesTheLine) {
    ScriptedConsole editor;
    EXPECT_TRUE(editor.play("keep this", {ctrlW, enter}));
    EXPECT_TRUE(editor.play("", {ctrlY}));
    EXPECT_EQ(editor.last.line, "this");
}

TEST_F(ConsoleKeys, BasicKeysKeepTheDefaultTable) {
    // The variable is set just while the editor is constructed. The keys are played after it is
    // gone and must still follow the basic table, so the choice has to be made in the constructor
    // and kept. Unsetting it also keeps it from the tests that follow.
    setenv("QUORLINE_KEYS", "basic", 1);
    ScriptedConsole editor;
    unsetenv("QUORLINE_KEYS");
    // Every extra key is ignored, Ctrl-K keeps no text and Ctrl-Y has none to put back.
    EXPECT_TRUE(
        editor.play("ab cd", {ctrlW, altB, ctrlLeft, altBackspace, altD, ctrlT, ctrlL,
                              ctrlUnderscore, ctrlX, ctrlU, altY, left, ctrlK, ctrlY, ctrlInsert}));
    // With the extra keys ignored, Left moves from 5 to 4 and Ctrl-K removes the "d". If Ctrl-Y or
    // Ctrl-Insert put anything back, the line would be longer than four bytes.
    EXPECT_EQ(editor.last.line, "ab c");
    EXPECT_EQ(editor.last.pos, 4);
    // The line alone cannot tell an ignored key from a bound one that found nothing to do, so the
    // bindings themselves are compared too.
    EXPECT_TRUE(editor.keyBinding(ctrlK) == &LineInput::killToEnd);
    EXPECT_TRUE(editor.keyBinding(ctrlW) == &LineInput::ignoreKey);
}

}  // namespace
