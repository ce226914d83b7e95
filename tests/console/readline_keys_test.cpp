// The keys with readline's meaning beyond the default table, key by key on a terminal
// emulator: after every key the buffer keeps its invariants and the screen shows the line
// with the cursor at pos.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "conversion/conversion_engine.h"
#include "tests/console/scripted_console.h"

namespace {

using namespace scripted;
using namespace key;

class ReadlineKeys : public ::testing::Test {
  protected:
    void SetUp() override { conversionEngine().skipStartup(); }
};

class ReadlineKeyCase : public ReadlineKeys, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ReadlineKeyCase, LeavesTheLineAndTheScreen) {
    ScriptedConsole editor;
    checkKeyCase(editor, GetParam());
}

// Hiragana a, full-width Latin A B C and a b.
#define KANA_A "\x82\xA0"
#define FW_A "\x82\x60"
#define FW_B "\x82\x61"
#define FW_C "\x82\x62"
#define FW_a "\x82\x81"
#define FW_b "\x82\x82"
#define FW_c "\x82\x83"

INSTANTIATE_TEST_SUITE_P(
    Keys, ReadlineKeyCase,
    ::testing::Values(
        // Case of words, from the cursor on.
        KeyCase{"alt_u_word", "foo bar", {home, altU}, "FOO bar", 3},
        KeyCase{"alt_u_rest_of_word", "foobar", {home, right, right, right, altU}, "fooBAR", 6},
        KeyCase{"alt_u_over_separators", "a -- bc d", {home, right, altU}, "a -- BC d", 7},
        KeyCase{"alt_l_full_width", FW_A FW_B FW_C " X", {home, altL}, FW_a FW_b FW_c " X", 6},
        KeyCase{"alt_u_full_width", "x" FW_a FW_b, {home, altU}, "X" FW_A FW_B, 5},
        KeyCase{"alt_c_each_word", "hELLO wORLD", {home, altC, altC}, "Hello World", 11},
        KeyCase{"alt_c_full_width", FW_a FW_B FW_C, {home, altC}, FW_A FW_b FW_c, 6},
        KeyCase{"alt_c_digit_first", "9ABC", {home, altC}, "9abc", 4},
        KeyCase{"alt_u_leaves_kana", KANA_A "ab", {home, altU}, KANA_A "AB", 4},
        KeyCase{"alt_u_at_end", "abc", {altU}, "abc", 3},
        KeyCase{"alt_minus_alt_u_word_before", "foo bar", {altMinus, altU}, "foo BAR", 7},
        KeyCase{"alt_2_alt_u", "a b c", {home, altDigit(2), altU}, "A B c", 3},
        KeyCase{"undo_a_case_change", "abc", {home, altU, ctrlUnderscore}, "abc", 0},
        // Words change places.
        KeyCase{"alt_t_between", "one two", {home, altF, altT}, "two one", 7},
        KeyCase{"alt_t_at_end", "a bc de", {altT}, "a de bc", 7},
        KeyCase{"alt_t_in_first_word", "ab cd", {home, right, altT}, "ab cd", 1},
        KeyCase{"alt_t_double_byte", KANA_A " x", {altT}, "x " KANA_A, 4},
        KeyCase{"alt_t_one_word", "abc", {altT}, "abc", 3},
        // A lone lead byte that ended the line is a character of its own once moved.
        KeyCase{"alt_t_lone_lead_byte_at_the_end", "ab \x82", {altT}, "\x82 ab", 4},
        // The next key as it is.
        KeyCase{"ctrl_v_ctrl_a", "ab", {ctrlV, ctrlA}, "ab\x01", 3},
        KeyCase{"ctrl_v_esc", "", {ctrlV, esc, 'x'}, "\x1bx", 2},
        KeyCase{"ctrl_v_left_moves", "ab", {ctrlV, left}, "ab", 1},
        KeyCase{"ctrl_v_double_byte", "", {ctrlV, sjis(0x82, 0xA0)}, KANA_A, 2},
        KeyCase{"alt_3_ctrl_v", "", {altDigit(3), ctrlV, ctrlB}, "\x02\x02\x02", 3},
        // Jumps to a character.
        KeyCase{"ctrl_bracket", "abcabc", {home, ctrlRightBracket, 'c'}, "abcabc", 2},
        KeyCase{"ctrl_bracket_next_one",
                "abcabc",
                {home, ctrlRightBracket, 'c', ctrlRightBracket, 'c'},
                "abcabc",
                5},
        KeyCase{"ctrl_bracket_not_there", "abc", {home, ctrlRightBracket, 'z'}, "abc", 0},
        KeyCase{"ctrl_bracket_double_byte",
                "a" KANA_A "b" KANA_A,
                {home, right, ctrlRightBracket, sjis(0x82, 0xA0)},
                "a" KANA_A "b" KANA_A,
                4},
        KeyCase{"ctrl_bracket_not_a_trail_byte",
                KANA_A "\xA0",
                {home, ctrlRightBracket, 0xA0},
                KANA_A "\xA0",
                2},
        KeyCase{"alt_ctrl_bracket", "abcabc", {altCtrlRightBracket, 'a'}, "abcabc", 3},
        KeyCase{"alt_2_ctrl_bracket",
                "abcabc",
                {home, altDigit(2), ctrlRightBracket, 'b'},
                "abcabc",
                4},
        // The mark.
        KeyCase{
            "mark_and_exchange", "abcdef", {home, right, ctrlAt, end, ctrlX, ctrlX}, "abcdef", 1},
        KeyCase{"exchange_twice",
                "abcdef",
                {home, right, ctrlAt, end, ctrlX, ctrlX, ctrlX, ctrlX},
                "abcdef",
                6},
        KeyCase{"exchange_without_mark", "abc", {home, ctrlX, ctrlX}, "abc", 0},
        KeyCase{
            "mark_past_a_shorter_line", "abcdef", {ctrlAt, home, ctrlK, 'x', ctrlX, ctrlX}, "x", 1},
        // The line as it was.
        KeyCase{"alt_r_reverts", "abc", {'d', ctrlW, 'x', left, altR}, "abc", 3},
        KeyCase{"alt_r_unchanged_line", "abc", {home, altR}, "abc", 0},
        // Counts.
        KeyCase{"alt_3_x", "", {altDigit(3), 'x'}, "xxx", 3},
        KeyCase{"alt_1_then_2_x", "", {altDigit(1), '2', 'x'}, "xxxxxxxxxxxx", 12},
        KeyCase{"alt_2_ctrl_b", "abcd", {altDigit(2), ctrlB}, "abcd", 2},
        KeyCase{"alt_minus_2_ctrl_f", "abcd", {altMinus, altDigit(2), ctrlF}, "abcd", 2},
        KeyCase{"alt_minus_backspace_deletes_ahead", "abcd", {home, altMinus, backspace}, "bcd", 0},
        KeyCase{"alt_2_backspace", "abc", {altDigit(2), backspace}, "a", 1},
        KeyCase{"alt_3_ctrl_w_one_kill", "a b c d", {altDigit(3), ctrlW, ctrlY}, "a b c d", 7},
        KeyCase{"count_is_one_edit",
                "ab",
                {altDigit(3), 'x', altDigit(2), left, ctrlUnderscore},
                "ab",
                2},
        KeyCase{"alt_digit_alone_then_digits_type",
                "",
                {altDigit(2), altDigit(0), '-'},
                std::string(20, '-'),
                20},
        KeyCase{"plain_digits_without_alt_type", "", {'1', '2'}, "12", 2}),
    [](const auto& info) { return std::string(info.param.name); });

#undef KANA_A
#undef FW_A
#undef FW_B
#undef FW_C
#undef FW_a
#undef FW_b
#undef FW_c

// Entries "ls /tmp/one  " (oldest) and "cat b.txt".
class HistoryKeys : public ReadlineKeys {
  protected:
    void SetUp() override {
        ReadlineKeys::SetUp();
        ASSERT_TRUE(editor.play("ls /tmp/one  ", {enter}));
        ASSERT_TRUE(editor.play("cat b.txt", {enter}));
    }
    std::string after(const char* initial, const Keys& keys) {
        EXPECT_TRUE(editor.play(initial, keys));
        return editor.last.line;
    }
    ScriptedConsole editor;
};

TEST_F(HistoryKeys, AltDotTakesTheLastWordOfEachEarlierEntry) {
    EXPECT_EQ(after("vi ", {altDot}), "vi b.txt");
    EXPECT_EQ(after("vi ", {altDot, altDot}), "vi /tmp/one");
    EXPECT_EQ(after("vi ", {altDot, altDot, altDot}), "vi /tmp/one");  // no entry before
    EXPECT_EQ(after("vi  x", {left, left, altDot, altDot}), "vi /tmp/one x");
    EXPECT_EQ(editor.last.pos, 11);
    EXPECT_EQ(after("vi ", {altDot, 'q', altDot}), "vi b.txtqb.txt");  // a new start
    EXPECT_EQ(after("vi ", {altDot, altDot, ctrlUnderscore}), "vi b.txt");
}

TEST_F(HistoryKeys, AltLessAndGreaterGoToTheEnds) {
    EXPECT_EQ(after("typed", {altLess}), "ls /tmp/one  ");
    EXPECT_EQ(after("typed", {altLess, down}), "cat b.txt");
    EXPECT_EQ(after("typed", {altLess, altGreater}), "typed");
    EXPECT_EQ(after("typed", {up, altGreater, up}), "cat b.txt");
    EXPECT_EQ(after("typed", {altGreater}), "typed");
}

TEST_F(ReadlineKeys, NoHistoryLeavesTheLine) {
    ScriptedConsole editor;
    EXPECT_TRUE(editor.play("x", {altDot, altLess, altGreater}));
    EXPECT_EQ(editor.last.line, "x");
}

TEST_F(ReadlineKeys, BasicKeysIgnoreThem) {
    setenv("QUORLINE_KEYS", "basic", 1);
    ScriptedConsole editor;
    unsetenv("QUORLINE_KEYS");
    EXPECT_TRUE(editor.play("ab cd", {home, altU, altT, ctrlV, ctrlRightBracket, 'x', ctrlAt, altR,
                                      altDigit(3), altMinus, altDot, altLess, altC}));
    EXPECT_EQ(editor.last.line, "xab cd");
}

}  // namespace
