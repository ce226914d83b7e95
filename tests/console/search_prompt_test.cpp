// Incremental and prefix search of the history on the console editor, key by key on a
// terminal emulator: the line and cursor, the status row and the bells.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "conversion/conversion_engine.h"
#include "tests/console/scripted_console.h"

namespace {

using namespace scripted;
using namespace key;

// One key code carries both bytes, so the search text grows by a whole character with one key. In
// double_byte_text it matches the start of NIHON, after the three bytes of "ls ", hence position
// 3.
constexpr KeyCode japaneseNi = sjis(0x93, 0xfa);  // 日

// These are macros because a literal joins only with a neighbouring literal, as in "ls " NIHON.
// The join also ends the hex escape: in SO "c" the c stays a letter, while inside one literal \x5c
// followed by c would be read as a single, longer escape.
#define NIHON "\x93\xfa\x96\x7b"  // 日本
// In never_at_a_trail_byte the newest entry, SO "c", holds the backslash code as its second byte.
// A search by bytes would stop there at 1; the expected result passes over it to the older entry
// "a\b", where the backslash is a character of its own.
#define SO "\x83\x5c"             // ソ: its trail byte is the code of a backslash

// The order matters to the cases. Backwards, "ma" meets "make all" first and "make test" second,
// with the double-byte entry between them; four times Up reaches "cd src", from where a forward
// search for "m" meets "make test" first. An entry added or moved changes the expected lines.
const std::vector<std::string> commands = {"cd src", "make test", "ls " NIHON, "make all"};

// The cases fill this by position, so a field added or moved must be matched in each of them. The
// name also becomes the end of the test's name, which is why it has to be unique and made of
// letters, digits and underscores.
struct SearchCase {
    const char* name;
    std::vector<std::string> history;  // oldest first
    // The text already in the line when the keys begin, with the cursor at its end: "typed" and
    // one Left give position 4 in esc_puts_the_line_back.
    const char* initial;
    Keys keys;
    std::string line;
    // Counted from 0. An incremental search puts the cursor at the start of the match ("te" in
    // "make test" is at 5), while a prefix search leaves it where it was.
    int pos;
    // Written without trailing blanks; the test pads it, so remains of an earlier, longer text on
    // the row count as a difference.
    std::string status;  // the bottom row after the keys
    // An incremental search that finds nothing rings once and keeps the last match: with "ma" the
    // third Ctrl-R has nothing older than "make test". A prefix search with no further match stays
    // silent, as page_up_past_the_last expects 0.
    int bells;
};

// GoogleTest finds this by the argument's namespace, so it must stay in the same one as
// SearchCase. Without it a failure would print the case as raw bytes.
void PrintTo(const SearchCase& c, std::ostream* os) {
    *os << c.name;
}

class HistorySearch : public ::testing::TestWithParam<SearchCase> {
  protected:
    // SetUp runs before the test body, so this is done before the editor is built. The plain tests
    // below have no fixture and make the same call themselves.
    void SetUp() override { conversionEngine().skipStartup(); }
};

// Fills the history through the editor itself, then plays the case on the same editor and compares
// what the keys left behind. No case ends with Enter, so a search may still be open when the
// checks run.
TEST_P(HistorySearch, LeavesLineStatusAndBells) {
    const SearchCase& c = GetParam();
    ScriptedConsole editor;
    // Each entry is given as initial text and accepted with Enter. A failure here stops the test,
    // since the checks below mean nothing with an incomplete history.
    for (const std::string& line : c.history) ASSERT_TRUE(editor.play(line.c_str(), {enter}));
    EXPECT_TRUE(editor.play(c.initial, c.keys));
    EXPECT_EQ(editor.last.line, c.line);
    EXPECT_EQ(editor.last.pos, c.pos);
    std::string status = standIn(c.status);
    // Padding comes after standIn because the width has to fit the text it returns, which is what
    // the row is compared with.
    status.resize(checkedWidth, ' ');
    EXPECT_EQ(editor.screen->row(screenRows - 1, checkedWidth), status);
    // A bell leaves no trace on the emulated screen, so it is counted in the recorded output
    // bytes.
    EXPECT_EQ(std::count(recording().bytes.begin(), recording().bytes.end(), '\a'), c.bells);
}

// Two cases are worth tracing. In the_direction_stays, Ctrl-R finds "a2" and then "a1", and Ctrl-S
// returns to "a2"; Backspace empties the search text and shows the typed line again, but the
// direction is still forward, so the second 'a' finds nothing and rings. In
// equal_entries_passed_over, Left leaves "make " before the cursor as the prefix; both "make a"
// entries equal the line, so Page Up goes on to "make x".
INSTANTIATE_TEST_SUITE_P(
    Keys, HistorySearch,
    ::testing::Values(
        SearchCase{
            "newest_match", commands, "", {ctrlR, 'm', 'a'}, "make all", 0, "(search) ma", 0},
        SearchCase{"again_goes_older",
                   commands,
                   "",
                   {ctrlR, 'm', 'a', ctrlR},
                   "make test",
                   0,
                   "(search) ma",
                   0},
        SearchCase{"past_the_last_match_rings",
                   commands,
                   "",
                   {ctrlR, 'm', 'a', ctrlR, ctrlR},
                   "make test",
                   0,
                   "(search) ma",
                   1},
        SearchCase{"typing_narrows",
                   commands,
                   "",
                   {ctrlR, 'm', 'a', 'k', 'e', ' ', 't'},
                   "make test",
                   0,
                   "(search) make t",
                   0},
        SearchCase{"cursor_at_the_match",
                   commands,
                   "",
                   {ctrlR, 't', 'e'},
                   "make test",
                   5,
                   "(search) te",
                   0},
        SearchCase{"no_match_keeps_the_last",
                   commands,
                   "",
                   {ctrlR, 'm', 'a', 'x'},
                   "make all",
                   0,
                   "(search) max",
                   1},
        SearchCase{"backspace_goes_back",
                   commands,
                   "",
                   {ctrlR, 'm', 'a', 'k', 'e', ' ', 't', backspace},
                   "make all",
                   0,
                   "(search) make ",
                   0},
        SearchCase{"the_direction_stays",
                   {"a1", "b", "a2"},
                   "",
                   {ctrlR, 'a', ctrlR, ctrlS, backspace, 'a'},
                   "",
                   0,
                   "(search) a",
                   1},
        SearchCase{
            "backspace_with_nothing_rings", commands, "", {ctrlR, backspace}, "", 0, "(search)", 1},
        SearchCase{"double_byte_text",
                   commands,
                   "",
                   {ctrlR, japaneseNi},
                   "ls " NIHON,
                   3,
                   "(search) \x93\xfa",
                   0},
        SearchCase{"never_at_a_trail_byte",
                   {"a\\b", SO "c"},
                   "",
                   {ctrlR, '\\'},
                   "a\\b",
                   1,
                   "(search) \\",
                   0},
        // The line's own characters: a lead byte typed alone is a character of its own once
        // a double-byte character follows it, and the search does not stop in that one.
        SearchCase{"the_line_as_typed_has_its_own_characters",
                   {},
                   "",
                   {0xF4, sjis(0x9F, 0xDC), home, ctrlS, 0xDC},
                   "\xF4\x9F\xDC",
                   0,
                   "(search) \xDC",
                   1},
        SearchCase{"esc_puts_the_line_back",
                   commands,
                   "typed",
                   {left, ctrlR, 'm', esc},
                   "typed",
                   4,
                   "",
                   0},
        SearchCase{"ctrl_g_puts_the_line_back",
                   commands,
                   "typed",
                   {ctrlR, 'c', 'd', ctrlG},
                   "typed",
                   5,
                   "",
                   0},
        SearchCase{"other_keys_act_on_the_match",
                   commands,
                   "",
                   {ctrlR, 't', 'e', ctrlE},
                   "make test",
                   9,
                   "",
                   0},
        SearchCase{"forward_from_the_oldest",
                   commands,
                   "",
                   {up, up, up, up, ctrlS, 'm'},
                   "make test",
                   0,
                   "(search) m",
                   0},
        SearchCase{"browsing_goes_on_from_the_match",
                   commands,
                   "",
                   {ctrlR, 'c', 'd', right, down},
                   "make test",
                   9,
                   "",
                   0},
        // A browsed entry edited before the search: a match in it shows the entry as
        // stored, and Backspace back to the start shows the edited line again.
        SearchCase{"match_in_an_edited_entry",
                   {"abcdef"},
                   "",
                   {up, home, del, del, del, del, ctrlS, 'f'},
                   "abcdef",
                   5,
                   "(search) f",
                   0},
        SearchCase{"back_to_an_edited_entry",
                   {"find me", "abcdef"},
                   "",
                   {up, '1', '2', '3', '4', '5', '6', '7', '8', ctrlR, 'm', backspace},
                   "abcdef12345678",
                   14,
                   "(search)",
                   0},
        // Back at the line as typed, the search ends browsing: Up saves the line anew.
        SearchCase{"back_at_the_typed_line",
                   commands,
                   "x make",
                   {ctrlR, 'm', 'a', ctrlR, ctrlS, right, 'Z', up, down},
                   "x mZake",
                   7,
                   "",
                   0},
        SearchCase{"empty_history_searches_the_line",
                   {},
                   "abcabc",
                   {ctrlR, 'b', ctrlR, 'x'},
                   "abcabc",
                   1,
                   "(search) bx",
                   1},
        // Prefix search: the cursor stays; entries equal to the line are passed over.
        SearchCase{"page_up_twice", commands, "make", {pageUp, pageUp}, "make test", 4, "", 0},
        SearchCase{"page_up_past_the_last",
                   commands,
                   "make",
                   {pageUp, pageUp, pageUp},
                   "make test",
                   4,
                   "",
                   0},
        SearchCase{"alt_p_alt_n", commands, "make", {altP, altP, altN}, "make all", 4, "", 0},
        SearchCase{"alt_n_back_to_the_typed_line",
                   commands,
                   "make",
                   {altP, altN, up},
                   "make all",
                   8,
                   "",
                   0},
        SearchCase{"page_down_not_browsing", commands, "make", {pageDown}, "make", 4, "", 0},
        SearchCase{"equal_entries_passed_over",
                   {"make x", "make a", "make a"},
                   "make a",
                   {left, pageUp},
                   "make x",
                   5,
                   "",
                   0},
        SearchCase{
            "prefix_ends_between_characters", {NIHON "x"}, "\x93", {pageUp}, "\x93", 1, "", 0},
        // Undo right from a search takes back the entry it showed with the edit before it.
        SearchCase{"undo_ends_the_search_and_takes_back_the_edit_before",
                   commands,
                   "",
                   {'a', 'b', ctrlR, 'm', 'a', ctrlUnderscore},
                   "",
                   0,
                   "",
                   0}),
    [](const auto& info) { return std::string(info.param.name); });

#undef NIHON
#undef SO

// The third argument of play is the mode text for the bottom row. The first call ends inside the
// search, the second leaves it with Esc, so the row is seen in both states.
TEST(HistorySearchStatus, TheConversionModeComesBack) {
    conversionEngine().skipStartup();
    ScriptedConsole editor;
    ASSERT_TRUE(editor.play("make all", {enter}));
    EXPECT_TRUE(editor.play("", {ctrlR, 'm'}, "[ mode ]"));
    EXPECT_EQ(editor.screen->row(screenRows - 1, 12), "(search) m  ");
    EXPECT_TRUE(editor.play("", {ctrlR, 'm', esc}, "[ mode ]"));
    // The mode text fills 8 columns and the prompt filled 10. The blanks after it show that the
    // "m" in the tenth column was cleared too.
    EXPECT_EQ(editor.screen->row(screenRows - 1, 12), "[ mode ]    ");
}

// The prompt takes 9 columns and 70 of the 90 characters follow, which makes 79; the last column
// of the 80 stays blank.
TEST(HistorySearchStatus, ALongTextIsCutToTheWidth) {
    conversionEngine().skipStartup();
    ScriptedConsole editor;
    // The parentheses matter: braces would make a list of two keys instead of 90 equal ones.
    const Keys keys(90, 'x');
    Keys search = {ctrlR};
    search.insert(search.end(), keys.begin(), keys.end());
    EXPECT_TRUE(editor.play("", search));
    EXPECT_EQ(editor.screen->row(screenRows - 1, 80), "(search) " + std::string(70, 'x') + " ");
}

// The first search ends with Esc at "one a", yet its text "a" is kept. In the second, Ctrl-R with
// no text typed takes it up and searches from the newest entry again. "three" has no "a", so the
// expected "two a" can't come from merely showing the newest entry.
TEST(HistorySearchStatus, ARepeatFirstTakesTheLastText) {
    conversionEngine().skipStartup();
    ScriptedConsole editor;
    for (const char* line : {"one a", "two a", "three"}) ASSERT_TRUE(editor.play(line, {enter}));
    EXPECT_TRUE(editor.play("", {ctrlR, 'a', ctrlR, esc}));
    EXPECT_TRUE(editor.play("", {ctrlR, ctrlR}));
    EXPECT_EQ(editor.last.line, "two a");
}

TEST(HistorySearchStatus, BasicKeysLeaveTheSearchesOut) {
    conversionEngine().skipStartup();
    // The variable is needed just while the editor is constructed. It is removed right after, so
    // that tests run later in this process don't get the basic keys.
    setenv("QUORLINE_KEYS", "basic", 1);
    ScriptedConsole editor;
    unsetenv("QUORLINE_KEYS");
    ASSERT_TRUE(editor.play("make all", {enter}));
    EXPECT_TRUE(editor.play("make", {ctrlR, 'x', pageUp, altP}));
    // Had Ctrl-R opened a search, the "x" would have gone into the search text instead of the
    // line.
    EXPECT_EQ(editor.last.line, "makex");
}

}  // namespace
