// vi mode on the console editor, key by key on a terminal emulator: a table of key cases
// from insert mode (where each line starts) through command mode, and the mode on the
// bottom row.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "conversion/conversion_engine.h"
#include "tests/console/scripted_console.h"

namespace {

using namespace scripted;

// An environment variable set (or unset, for null) for the object's lifetime.
class EnvSetting {
  public:
    EnvSetting(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name)) before = old;
        had = std::getenv(name) != nullptr;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~EnvSetting() { had ? setenv(name, before.c_str(), 1) : unsetenv(name); }
    EnvSetting(const EnvSetting&) = delete;
    EnvSetting& operator=(const EnvSetting&) = delete;

  private:
    const char* name;
    std::string before;
    bool had = false;
};
using namespace key;

// The console editor as vi mode makes it: its own start of a line runs first.
class ViConsole : public ScriptedConsole {
  protected:
    void onStart() override {
        TtyCannaInputR::onStart();
        ScriptedConsole::onStart();
    }
};

class ViMode : public ::testing::Test {
  protected:
    void SetUp() override { conversionEngine().skipStartup(); }
    EnvSetting keys{"QUORLINE_KEYS", "vi"};
    EnvSetting noInitFile{"INPUTRC", "/nonexistent/inputrc"};
};

class ViKeys : public ViMode, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ViKeys, LeaveTheLineAndTheScreen) {
    ViConsole editor;
    checkKeyCase(editor, GetParam());
}

#define KANA_A "\x82\xA0"
#define KANA_I "\x82\xA2"
#define FULL_A "\x82\x60"  // full-width A
#define FULL_a "\x82\x81"  // full-width a

const KeyCase viCases[] = {
    // Insert mode keeps the console's keys; Esc steps back onto the last character.
    {"insert_types", "", {'a', 'b', ctrlA, 'x'}, "xab", 1},
    {"esc_steps_back", "abc", {esc}, "abc", 2},
    // Motions.
    {"h_l_with_counts", "abcdef", {esc, '3', 'h', 'l'}, "abcdef", 3},
    {"l_stops_on_the_last_character", "abc", {esc, '0', '9', 'l'}, "abc", 2},
    {"zero_caret_dollar", "  ab cd", {esc, '0', '^'}, "  ab cd", 2},
    {"dollar", "  ab cd", {esc, '0', '$'}, "  ab cd", 6},
    {"w_small_words", "ab.cd ef", {esc, '0', 'w', 'w', 'w'}, "ab.cd ef", 6},
    {"W_big_words", "ab.cd ef", {esc, '0', 'W'}, "ab.cd ef", 6},
    {"b_and_B", "ab.cd ef", {esc, 'b', 'b', 'B'}, "ab.cd ef", 0},
    {"e_and_E", "ab.cd ef", {esc, '0', 'e', 'e', 'E'}, "ab.cd ef", 4},
    {"words_of_double_byte_characters", KANA_A KANA_I " x", {esc, '0', 'w'}, KANA_A KANA_I " x", 5},
    {"f_F_t_T", "a-b-c-d", {esc, '0', 'f', '-', ';', 'F', 'a'}, "a-b-c-d", 0},
    {"t_and_repeat", "a-b-c-d", {esc, '0', 't', '-', ';'}, "a-b-c-d", 2},
    {"comma_goes_the_other_way", "a-b-c-d", {esc, '0', '2', 'f', '-', ','}, "a-b-c-d", 1},
    {"f_double_byte", "ab" KANA_A "c", {esc, '0', 'f', sjis(0x82, 0xA0)}, "ab" KANA_A "c", 2},
    // Operators with motions, doubled, and counts.
    {"dw", "ab cd ef", {esc, '0', 'd', 'w'}, "cd ef", 0},
    {"d2w_and_2dw", "ab cd ef gh", {esc, '0', 'd', '2', 'w', '.'}, "", 0},
    {"de_takes_the_end", "ab cd", {esc, '0', 'd', 'e'}, " cd", 0},
    {"db", "ab cd", {esc, 'd', 'b'}, "ab d", 3},
    {"d_dollar_and_D", "ab cd", {esc, '0', 'l', 'D'}, "a", 0},
    {"dd", "ab cd", {esc, 'd', 'd'}, "", 0},
    {"dt", "a-b-c", {esc, '0', 'd', 't', 'c'}, "c", 0},
    {"df", "a-b-c", {esc, '0', 'd', 'f', 'b'}, "-c", 0},
    {"cw_changes_to_the_words_end", "ab cd", {esc, '0', 'c', 'w', 'X', 'Y', esc}, "XY cd", 1},
    {"cc_and_S", "ab cd", {esc, 'c', 'c', 'z', esc}, "z", 0},
    {"C", "ab cd", {esc, '0', 'l', 'C', 'z'}, "az", 2},
    {"yw_then_P", "ab cd", {esc, '0', 'y', 'w', '$', 'P'}, "ab cab d", 6},
    {"yy_then_p", "ab", {esc, 'y', 'y', 'p'}, "abab", 3},
    // One-key commands.
    {"x_with_count", "abcdef", {esc, '0', '2', 'x'}, "cdef", 0},
    {"x_at_the_end_steps_back", "abc", {esc, 'x'}, "ab", 1},
    {"X", "abcdef", {esc, '2', 'X'}, "abcf", 3},
    {"s", "abc", {esc, '0', 's', 'z'}, "zbc", 1},
    {"r_with_count", "abcd", {esc, '0', '2', 'r', 'z'}, "zzcd", 1},
    {"r_past_the_end_does_nothing", "ab", {esc, '0', '5', 'r', 'z'}, "ab", 0},
    {"R_replaces", "abcd", {esc, '0', 'R', 'x', 'y'}, "xycd", 2},
    {"i_a_I_A",
     " bc",
     {esc, '0', 'l', 'i', '1', esc, 'a', '2', esc, 'I', '3', esc, 'A', '4'},
     " 3"
     "12bc4",
     7},
    {"p_after_x", "abc", {esc, '0', 'x', 'p'}, "bac", 1},
    {"u_undoes", "ab cd", {esc, '0', 'd', 'w', 'u'}, "ab cd", 0},
    {"tilde", "ab" FULL_a "c", {esc, '0', '3', '~'}, "AB" FULL_A "c", 4},
    {"dot_repeats_an_insert", "ab", {esc, 'i', 'x', esc, '.'}, "axxb", 1},
    {"dot_repeats_x", "abcd", {esc, '0', 'x', '.'}, "cd", 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, ViKeys, ::testing::ValuesIn(viCases),
                         [](const auto& info) { return std::string(info.param.name); });

// k and j go through the history, / and ? search it; n and N search again.
TEST_F(ViMode, HistoryWithKJAndSearch) {
    ViConsole editor;
    for (const char* line : {"make all", "cd src", "make test"})
        ASSERT_TRUE(editor.play(line, {enter}));
    EXPECT_TRUE(editor.play("", {esc, 'k', 'k'}));
    EXPECT_EQ(editor.last.line, "cd src");
    EXPECT_EQ(editor.last.pos, 0);
    EXPECT_TRUE(editor.play("", {esc, 'k', 'k', 'j'}));
    EXPECT_EQ(editor.last.line, "make test");
    EXPECT_TRUE(editor.play("", {esc, '/', 'm', 'a', 'k', 'e', enter}));
    EXPECT_EQ(editor.last.line, "make test");
    EXPECT_TRUE(editor.play("", {esc, '/', 'm', 'a', 'k', 'e', enter, 'n'}));
    EXPECT_EQ(editor.last.line, "make all");
    EXPECT_TRUE(editor.play("", {esc, '/', 'm', 'a', 'k', 'e', enter, 'n', 'N'}));
    EXPECT_EQ(editor.last.line, "make test");
}

// Enter accepts in either mode; Esc in command mode cancels the line, as Esc does in the
// other modes.
TEST_F(ViMode, EnterAcceptsAndEscInCommandModeCancels) {
    ViConsole editor;
    ASSERT_TRUE(editor.play("", {'a', 'b', esc, 'x', enter}));
    EXPECT_EQ(editor.last.line, "a");
    EXPECT_TRUE(editor.play("", {'c', 'd', esc, esc}));
    // Cancelled, the line went into no history: the newest entry is the accepted one.
    EXPECT_TRUE(editor.play("", {esc, 'k'}));
    EXPECT_EQ(editor.last.line, "a");
}

// The mode shows on the bottom row, before the conversion mode.
TEST_F(ViMode, TheModeShowsOnTheBottomRow) {
    ViConsole editor;
    EXPECT_TRUE(editor.play("ab", {}, "[ mode ]"));
    EXPECT_EQ(editor.screen->row(screenRows - 1, 16), "[ins] [ mode ]  ");
    EXPECT_TRUE(editor.play("ab", {esc}, "[ mode ]"));
    EXPECT_EQ(editor.screen->row(screenRows - 1, 16), "[cmd] [ mode ]  ");
    EXPECT_TRUE(editor.play("ab", {esc, 'i'}));
    EXPECT_EQ(editor.screen->row(screenRows - 1, 6), "[ins] ");
}

// Outside vi mode there is no mark, and Esc cancels.
TEST(ViModeOff, NoMarkAndEscCancels) {
    conversionEngine().skipStartup();
    EnvSetting keys("QUORLINE_KEYS", nullptr);
    EnvSetting noInitFile("INPUTRC", "/nonexistent/inputrc");
    ViConsole editor;
    EXPECT_TRUE(editor.play("ab", {'c'}));
    EXPECT_EQ(editor.screen->row(screenRows - 1, 8), "        ");
}

}  // namespace
