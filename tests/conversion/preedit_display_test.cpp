/*
 * Checks how composed text is drawn over or into the line being edited, and how the line comes
 * back when that text shrinks or goes. A test puts a line in place with setLine, draws through the
 * editor, then compares two records: the emulated screen, for what the user would see, and the raw
 * output, for the exact bytes and backspaces that got it there. Since setLine empties the output,
 * that record starts at the first preedit. The later tests cover the guide line and mode on the
 * status line, and the blank test.
 */
#include <gtest/gtest.h>

#include "conversion/library_status.h"
#include "recording_canna.h"

namespace {

// Shift_JIS, as the edit buffer and the terminal output hold it: two bytes and two columns each.
// Text from the library is EUC-JP instead, where あ is A4 A2.
const std::string hiraganaA = "\x82\xA0";  // あ
const std::string hiraganaI = "\x82\xA2";  // い

// Gives each test a fresh editor. Members are constructed in the order declared, so skipped has to
// stay above editor, or the editor would be built with the start-up still to run.
class PreeditDisplay : public testing::Test {
  protected:
    // The line as the terminal shows it, and where its cursor stands.
    void expectScreen(const std::string& sjisRow, int column) {
        // The emulator keeps its rows in UTF-8, so the expected Shift_JIS is converted before the
        // comparison.
        EXPECT_EQ(editor.screen.row(0), sjisToUtf8(sjisRow));
        EXPECT_EQ(editor.screen.cursorColumn(), column);
    }

    StartupSkipped skipped;
    RecordingCanna editor;
};

TEST_F(PreeditDisplay, CoversSingleByteTextAndPutsItBack) {
    editor.setLine("abcdef", 2);
    editor.preeditPrintf(PreeditText::shiftJis, "%s", "xyz");
    expectScreen("abxyzf", 5);
    EXPECT_EQ(editor.preedit(), 3);
    EXPECT_EQ(editor.output, "xyz");

    editor.erasePreedit();
    expectScreen("abcdef", 2);
    EXPECT_EQ(editor.preedit(), 0);
    // Erasing goes back over the three columns of the preedit, writes the covered "cde" again and
    // steps back three, which leaves the cursor at column 2 where it began.
    EXPECT_EQ(editor.output, "xyz\b\b\bcde\b\b\b");
}

TEST_F(PreeditDisplay, PastTheLineEndIsErasedWithSpaces) {
    editor.setLine("ab", 2);
    editor.preeditPrintf(PreeditText::shiftJis, "|%s|", "kana");
    expectScreen("ab|kana|", 8);
    editor.erasePreedit();
    expectScreen("ab", 2);
    // The first six bytes are the preedit "|kana|" itself. Nothing of the line lies under it, so
    // six spaces blank it between two runs of six backspaces.
    EXPECT_EQ(editor.output.substr(6), std::string(6, '\b') + "      " + std::string(6, '\b'));
}

TEST_F(PreeditDisplay, NarrowerPreeditShowsTheLineAgainBehindIt) {
    editor.setLine("abcdef", 1);
    editor.preeditPrintf(PreeditText::shiftJis, "%s", "123456");
    expectScreen("a123456", 7);
    editor.preeditPrintf(PreeditText::shiftJis, "%s", "xy");
    // The old preedit filled columns 1 to 6 and the new one fills 1 and 2. Columns 3 to 5 get
    // "def" back, and column 6, past the line's end, must lose its digit.
    expectScreen("axydef", 3);
    EXPECT_EQ(editor.preedit(), 2);
    editor.erasePreedit();
    expectScreen("abcdef", 1);
}

TEST_F(PreeditDisplay, WiderPreeditWritesNothingBehindIt) {
    editor.setLine("abcdef", 0);
    editor.preeditPrintf(PreeditText::shiftJis, "%s", "x");
    editor.output.clear();
    editor.preeditPrintf(PreeditText::shiftJis, "%s", "xyz");
    // One backspace for the old width of 1, then the new text. The columns behind were not touched
    // by the old preedit, so writing them again would be wasted output.
    EXPECT_EQ(editor.output, "\bxyz");
    expectScreen("xyzdef", 3);
}

// The line has a in column 0, あ in 1 and 2, い in 3 and 4. "xy" ends on the first half of あ, and
// its second half cannot be shown alone, so a space fills column 2. That space counts as preedit:
// the width is 3, not 2, and erasing must go back over it as well.
TEST_F(PreeditDisplay, NarrowerPreeditEndingOnALeadByteCoversItsTrailWithASpace) {
    editor.setLine("a" + hiraganaA + hiraganaI + "z", 0);
    editor.preeditPrintf(PreeditText::shiftJis, "%s", "12345");
    editor.preeditPrintf(PreeditText::shiftJis, "%s", "xy");
    expectScreen("xy " + hiraganaI + "z", 3);
    EXPECT_EQ(editor.preedit(), 3);
    editor.erasePreedit();
    expectScreen("a" + hiraganaA + hiraganaI + "z", 0);
}

TEST_F(PreeditDisplay, ErasingAPreeditEndingOnALeadByteWritesTheWholeCharacterBack) {
    editor.setLine("a" + hiraganaA + "z", 0);
    editor.preeditPrintf(PreeditText::shiftJis, "%s", "xy");
    editor.output.clear();
    editor.erasePreedit();
    // Two columns were covered but three are written back, since the lead byte under the "y" needs
    // its trail byte too. The closing backspaces therefore number three.
    EXPECT_EQ(editor.output, "\b\ba" + hiraganaA + "\b\b\b");
    expectScreen("a" + hiraganaA + "z", 0);
}

TEST_F(PreeditDisplay, NarrowerPreeditWritesBackTheWholeCharacterTheOldOneEndedOn) {
    editor.setLine("a" + hiraganaA + "z", 0);
    editor.preeditPrintf(PreeditText::shiftJis, "%s", "xy");
    editor.output.clear();
    editor.preeditPrintf(PreeditText::shiftJis, "%s", "x");
    // The old preedit ended in the middle of あ. After "x" the character is written whole from
    // column 1, and two backspaces return to the end of the new preedit.
    EXPECT_EQ(editor.output, "\b\bx" + hiraganaA + "\b\b");
    expectScreen("x" + hiraganaA + "z", 1);
}

TEST_F(PreeditDisplay, OverDoubleByteTextAtTheCursor) {
    editor.setLine(hiraganaA + hiraganaI + hiraganaA, 2);
    editor.preeditPrintf(PreeditText::eucJp, "|%s|", "\xA4\xCB");  // に
    // Two bars and one double-byte character make four columns, from 2 to 6, which cover い and the
    // second あ exactly.
    expectScreen(hiraganaA + "|\x82\xC9|", 6);
    editor.erasePreedit();
    expectScreen(hiraganaA + hiraganaI + hiraganaA, 2);
}

TEST_F(PreeditDisplay, EucTextIsMeasuredInShiftJisColumns) {
    editor.setLine("", 0);
    editor.preeditPrintf(PreeditText::eucJp, "|%s|",
                         "\xC6\xFC\x8E\xB1");  // a kanji and a half-width katakana
    // The text is six bytes in EUC-JP, where the half-width katakana takes two (8E B1). In
    // Shift_JIS it is the single byte B1, so the width is 1 + 2 + 1 + 1 = 5.
    EXPECT_EQ(editor.preedit(), 5);
    EXPECT_EQ(editor.output, "|\x93\xFA\xB1|");
    expectScreen("|\x93\xFA\xB1|", 5);
}

TEST_F(PreeditDisplay, NothingIsWrittenWithoutAPreedit) {
    editor.setLine("abc", 1);
    editor.erasePreedit();
    EXPECT_EQ(editor.output, "");
}

// Pushed along: the line behind the cursor follows the preedit, the cursor stands where
// the library puts it, and the segment is marked.
TEST_F(PreeditDisplay, PushedPreeditMovesTheRestOfTheLineAlong) {
    const std::string kaEuc = "\xA4\xAB", naEuc = "\xA4\xCA";
    const std::string ka = "\x82\xA9", na = "\x82\xC8";
    // One call of showReading and what must follow from it. revPos and revLen count bytes of the
    // EUC-JP echo, and the cursor stands at 2 (the line before it) + 1 (the bar) + revPos: 5 in
    // the first step, 3 in the second.
    struct Step {
        std::string echo;
        int revPos, revLen;
        std::string row;
        int cursor;
        std::string marked;
    };
    const std::vector<Step> steps = {
        {kaEuc, 2, 0, "ab|" + ka + "|" + hiraganaA + "cd", 5, "|<u>" + ka + "<n>|"},
        {kaEuc + naEuc, 0, 2, "ab|" + ka + na + "|" + hiraganaA + "cd", 3,
         "|<r>" + ka + "<u>" + na + "<n>|"},
        {"", 0, 0, "ab||" + hiraganaA + "cd", 3, "||"},
    };
    // Replaces the overwriting style that the constructor of RecordingCanna sets.
    editor.setPreeditStyle(PreeditStyle::push);
    editor.setLine("ab" + hiraganaA + "cd", 2);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.row);
        // Neither setLine nor showing a new reading empties this record, so it is cleared here to
        // hold a single step.
        editor.marked.clear();
        editor.showReading(step.echo.c_str(), step.revPos, step.revLen);
        expectScreen(step.row, step.cursor);
        // Compares from the first bar on, for the length expected: what is written to reach the
        // preedit, and the rest of the line behind it, stay out of the comparison.
        EXPECT_EQ(editor.marked.substr(editor.marked.find('|')).substr(0, step.marked.size()),
                  step.marked);
    }
    editor.erasePreedit();
    expectScreen("ab" + hiraganaA + "cd", 2);
    EXPECT_EQ(editor.preedit(), 0);
}

// Keeps the pointer, not a copy, so the text must outlive the status. The length is given apart
// from the text so that the two can disagree; the remaining fields are zero.
LibraryStatus guideStatus(unsigned long info, const char* line, int length) {
    LibraryStatus status = {};
    status.info = info;
    status.gline.line = reinterpret_cast<unsigned char*>(const_cast<char*>(line));
    status.gline.length = length;
    return status;
}

// Each status lacks one of the three conditions. The result is then 0 and nothing is shown, not
// even the mode passed along.
TEST_F(PreeditDisplay, GuideLineNeedsItsBitALengthAndAText) {
    LibraryStatus noBit = guideStatus(KanjiModeInfo, "guide", 5);
    LibraryStatus noLength = guideStatus(KanjiGLineInfo, "guide", 0);
    LibraryStatus noText = guideStatus(KanjiGLineInfo, nullptr, 5);
    for (const LibraryStatus* status : {&noBit, &noLength, &noText}) {
        EXPECT_EQ(editor.showGuideLine(status, "[mode]"), 0);
    }
    EXPECT_TRUE(editor.status.empty());
}

TEST_F(PreeditDisplay, GuideLineFollowsTheModeUpToItsLength) {
    LibraryStatus status = guideStatus(KanjiGLineInfo, "1abc 2def", 4);
    EXPECT_EQ(editor.showGuideLine(&status, "[mode]"), 4);
    EXPECT_EQ(editor.showGuideLine(&status, nullptr), 4);
    // Unlike a null text, an empty one with a length counts as a guide line: the result is 0, but
    // the mode is shown by itself.
    LibraryStatus empty = guideStatus(KanjiGLineInfo, "", 3);
    EXPECT_EQ(editor.showGuideLine(&empty, "[mode]"), 0);
    EXPECT_EQ(editor.status, (std::vector<std::string>{"[mode]1abc", "1abc", "[mode]"}));
}

TEST_F(PreeditDisplay, LongGuideLineIsCutBetweenCharacters) {
    // The single "a" puts the character boundaries at odd offsets: 1, 3, and so on up to 701, the
    // full size. The expected cut must fall on one of them.
    std::string guide = "a";
    while (guide.size() < 700) guide += "\xA4\xA2";
    LibraryStatus status = guideStatus(KanjiGLineInfo, guide.c_str(), guide.size());
    EXPECT_EQ(editor.showGuideLine(&status, nullptr), guideCopySize - 1);
    EXPECT_EQ(editor.status.back(), guide.substr(0, guideCopySize - 1));
}

TEST_F(PreeditDisplay, ModeIsShownOrTheStatusLineCleared) {
    editor.showMode("[ a ]");
    editor.showMode(nullptr);
    EXPECT_EQ(editor.status, (std::vector<std::string>{"[ a ]", statusCleared}));
}

TEST(IsBlank, OnlyWhiteSpaceIsBlank) {
    EXPECT_EQ(CannaInput::isBlank(""), 1);
    EXPECT_EQ(CannaInput::isBlank("      "), 1);
    EXPECT_EQ(CannaInput::isBlank(" \t \r\n"), 1);
    EXPECT_EQ(CannaInput::isBlank("  x "), 0);
    EXPECT_EQ(CannaInput::isBlank("\xA1\xA1"), 0);  // ideographic space is not white space
}

}  // namespace
