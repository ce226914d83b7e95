/*
 * Drives the console editor without a terminal and compares the exact bytes and flushes that reach
 * a recording. A status update is checked as one sequence: the rest of the edited line, blanks up
 * to one column more than the screen's width, as many backspaces, then the text on the bottom row
 * between saving and restoring the cursor. The recording is shared, so tests clear it after their
 * preparation to see one step alone. Later tests cover resizing and the cutting of long texts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "conversion/conversion_engine.h"
#include "tests/console/console_editor.h"
#include "tests/console/recording_console.h"

namespace {

// Saves the cursor and goes to the first column of row 25, the bottom row of the editor's default
// size.
const std::string showAt25 = "\33[s\33[25H";
// Erases from the cursor to the end of the row, then returns to the saved position. Coming after
// the text, it removes what a longer text left behind.
const std::string eraseAndBack = "\33[K\33[u";
const std::string eraseRow25 = "\33[s\33[25H\33[K\33[u";

std::string spaces(int n) {
    return std::string(n, ' ');
}
std::string backs(int n) {
    return std::string(n, '\b');
}

// The editor is held by pointer so that a test can destroy it midway and look at what its
// destructor writes. The recording is cleared before the editor is built, so bytes written by an
// earlier editor's destruction do not count.
class ConsoleOutput : public ::testing::Test {
  protected:
    void SetUp() override {
        conversionEngine().skipStartup();
        recording().clear();
        editor = std::make_unique<ConsoleEditor>();
    }
    void TearDown() override { editor.reset(); }

    std::unique_ptr<ConsoleEditor> editor;
};

// Just the low eight bits are written: -126 gives 0x82 and 0x1A0 gives 0xA0. Counts of 0 and -1
// write no backspace, so the three at the end come from the last call.
TEST_F(ConsoleOutput, PutchrWritesLowByteAndBackspaceOnlyPositiveCounts) {
    editor->putchr('a');
    editor->putchr(-126);  // 0x82 handed over as a negative int
    editor->putchr(0x1A0);
    editor->backspace(0);
    editor->backspace(-1);
    editor->backspace(3);
    EXPECT_EQ(recording().bytes, "a\x82\xA0\b\b\b");
    EXPECT_EQ(recording().flushes, 0);
}

TEST_F(ConsoleOutput, LineEndsWithLineFeedAndStartWritesNothing) {
    editor->onStart();
    EXPECT_EQ(recording().bytes, "");
    editor->onEnd();
    EXPECT_EQ(recording().bytes, "\n");
}

// The preedit is a width in columns, covering the line from the cursor on; the covered bytes are
// not rewritten. For "abcdef" with the cursor at 1 and a width of 2, "bc" is skipped and "def"
// written.
struct RestOfLineCase {
    const char* name;
    std::string line;
    int cursor;
    int preedit;
    std::string rewrite;  // what is written before the escape sequences
};
// GoogleTest finds this overload by the argument's type and prints the case's name instead of the
// raw bytes of the struct.
void PrintTo(const RestOfLineCase& c, std::ostream* os) {
    *os << c.name;
}

class StatusRestOfLine : public ConsoleOutput,
                         public ::testing::WithParamInterface<RestOfLineCase> {};

// The rest of the line is padded to 81 columns, one more than the screen has: "bcd" takes 78
// blanks, and 81 backspaces lead back to the cursor. A rest of 90 gets no padding and 90
// backspaces. Where the preedit ends inside a double-byte character, a blank replaces the trail
// byte, which would be garbage without its lead byte.
TEST_P(StatusRestOfLine, RewritesRestOfLineThenShowsText) {
    const RestOfLineCase& c = GetParam();
    editor->setLine(c.line, c.cursor, c.preedit);
    editor->statusPrintf("%s", "[ a ]");
    EXPECT_EQ(recording().bytes, c.rewrite + showAt25 + "[ a ]" + eraseAndBack);
    EXPECT_EQ(recording().events.back(), 'F') << "the update ends with a flush";
    EXPECT_EQ(recording().flushes, 1);
    EXPECT_EQ(editor->shownWidth(), 5);
}

const std::string long90(90, 'x');

INSTANTIATE_TEST_SUITE_P(
    Cases, StatusRestOfLine,
    ::testing::Values(
        RestOfLineCase{"EmptyLine", "", 0, 0, spaces(81) + backs(81)},
        RestOfLineCase{"CursorAtEnd", "abc", 3, 0, spaces(81) + backs(81)},
        RestOfLineCase{"CursorInside", "abcd", 1, 0, "bcd" + spaces(78) + backs(81)},
        RestOfLineCase{"PreeditSkipsCoveredBytes", "abcdef", 1, 2, "def" + spaces(78) + backs(81)},
        RestOfLineCase{"PreeditCoversLeadByte", "a\x82\xA0z", 0, 2, " z" + spaces(79) + backs(81)},
        RestOfLineCase{"PreeditBeyondEnd", "ab", 1, 4, spaces(81) + backs(81)},
        RestOfLineCase{"LongRestWrittenWhole", long90, 0, 0, long90 + backs(90)},
        RestOfLineCase{"RestOfExactly81", std::string(81, 'y'), 0, 0,
                       std::string(81, 'y') + backs(81)}),
    [](const auto& info) { return std::string(info.param.name); });

// Four EUC-JP bytes become three in Shift_JIS: the hiragana stays at two, while the half-width
// katakana loses its 0x8E prefix. The width is therefore 3, which is also the number of columns
// taken.
TEST_F(ConsoleOutput, StatusTextIsConvertedAndWidthCountsShiftJisBytes) {
    editor->statusPrintf("%s%s", "\xA4\xA2", "\x8E\xB1");  // EUC-JP: hiragana a, katakana a
    const std::string rewrite = spaces(81) + backs(81);
    EXPECT_EQ(recording().bytes, rewrite + showAt25 + "\x82\xA0\xB1" + eraseAndBack);
    EXPECT_EQ(editor->shownWidth(), 3);
}

// An empty text still goes through the whole update, which wipes the row, but it leaves the width
// at 0. The statusClear after it therefore has nothing to do.
TEST_F(ConsoleOutput, EmptyStatusTextErasesRowAndLeavesNothingToClear) {
    editor->statusPrintf("%s", "");
    EXPECT_EQ(recording().bytes, spaces(81) + backs(81) + showAt25 + eraseAndBack);
    EXPECT_EQ(editor->shownWidth(), 0);
    recording().clear();
    editor->statusClear();
    EXPECT_EQ(recording().bytes, "");
}

// The first text is not erased in a step of its own. "m" overwrites its first column and the erase
// to the end of the row removes the other 13.
TEST_F(ConsoleOutput, SecondStatusTextRewritesWholeRow) {
    editor->statusPrintf("%s", "long mode text");
    recording().clear();
    editor->statusPrintf("%s", "m");
    EXPECT_EQ(recording().bytes, spaces(81) + backs(81) + showAt25 + "m" + eraseAndBack);
}

TEST_F(ConsoleOutput, StatusClearActsOnlyWhenSomethingIsShown) {
    editor->statusClear();
    EXPECT_EQ(recording().bytes, "");
    editor->statusPrintf("%s", "mode");
    recording().clear();
    editor->statusClear();
    EXPECT_EQ(recording().bytes, eraseRow25);
    EXPECT_EQ(recording().flushes, 0) << "clearing does not flush";
    EXPECT_EQ(editor->shownWidth(), 0);
    // The second clear must add nothing, so the recording still holds the one erase from the
    // first.
    editor->statusClear();
    EXPECT_EQ(recording().bytes, eraseRow25);
}

TEST_F(ConsoleOutput, DestructorWritesNothingWhenNothingIsShown) {
    editor.reset();
    EXPECT_EQ(recording().bytes, "");

    // A text shown and then cleared must leave the destructor as quiet as one never shown.
    editor = std::make_unique<ConsoleEditor>();
    editor->statusPrintf("%s", "mode");
    editor->statusClear();
    recording().clear();
    editor.reset();
    EXPECT_EQ(recording().bytes, "");
}

TEST_F(ConsoleOutput, DestructorErasesShownStatusRow) {
    editor->statusPrintf("%s", "mode");
    recording().clear();
    editor.reset();
    EXPECT_EQ(recording().bytes, eraseRow25);
}

TEST_F(ConsoleOutput, ScreenSizeMovesStatusRowAndWidensRewrite) {
    editor->setScreenSize(100, 40);
    editor->statusPrintf("%s", "m");
    EXPECT_EQ(recording().bytes, spaces(101) + backs(101) + "\33[s\33[40Hm" + eraseAndBack);
    recording().clear();
    editor->statusClear();
    EXPECT_EQ(recording().bytes, "\33[s\33[40H\33[K\33[u");
}

// The line's rest "cd" is padded to the new width plus one, 2 + 89 = 91. The cursor row is given
// as 0, meaning unknown, so row 25 is not erased.
TEST_F(ConsoleOutput, ResizeShowsTheStatusTextAgainOnTheNewBottomRow) {
    editor->setLine("abcd", 2);
    editor->statusPrintf("%s", "\xA4\xA2");  // EUC-JP hiragana a
    recording().clear();
    editor->resizeScreen(90, 30, 0);
    EXPECT_EQ(recording().bytes,
              "cd" + spaces(89) + backs(91) + "\33[s\33[30H\x82\xA0" + eraseAndBack);
    EXPECT_EQ(recording().events.back(), 'F') << "on the screen before the wait goes on";
    EXPECT_EQ(editor->shownWidth(), 2);
    recording().clear();
    editor->statusClear();
    EXPECT_EQ(recording().bytes, "\33[s\33[30H\33[K\33[u");
}

// The old row is erased only where it cannot hold anything but the rest of the line.
struct ResizeCase {
    const char* name;
    int rows;
    int cursorRow;
    bool erasesOldRow;
};
void PrintTo(const ResizeCase& c, std::ostream* os) {
    *os << c.name;
}

class StatusResize : public ConsoleOutput, public ::testing::WithParamInterface<ResizeCase> {};

// The old row is 25. With the cursor on row 3 of 30 it lies below the cursor and is erased, before
// the text is shown again. With the cursor on row 25 or 28 it may hold the line or earlier output,
// and on a screen of 20 rows it no longer exists.
TEST_P(StatusResize, ErasesTheOldRowOnlyBelowTheCursor) {
    const ResizeCase& c = GetParam();
    editor->statusPrintf("%s", "m");
    recording().clear();
    editor->resizeScreen(80, c.rows, c.cursorRow);
    const std::string shown =
        spaces(81) + backs(81) + "\33[s\33[" + std::to_string(c.rows) + "Hm" + eraseAndBack;
    EXPECT_EQ(recording().bytes, (c.erasesOldRow ? eraseRow25 : "") + shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, StatusResize,
                         ::testing::Values(ResizeCase{"GrownCursorAbove", 30, 3, true},
                                           ResizeCase{"GrownCursorRowUnknown", 30, 0, false},
                                           ResizeCase{"GrownCursorPulledDownToOldRow", 30, 25,
                                                      false},
                                           ResizeCase{"GrownCursorBelowOldRow", 30, 28, false},
                                           ResizeCase{"ShrunkOldRowGone", 20, 3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConsoleOutput, ResizeWritesNothingWithoutStatusTextOrChange) {
    editor->resizeScreen(90, 30, 1);
    EXPECT_EQ(recording().bytes, "");
    editor->statusPrintf("%s", "m");
    editor->statusClear();
    recording().clear();
    // Nothing is written, yet the size must be taken over: the last resize below is silent just
    // because 100 by 40 is already the current size.
    editor->resizeScreen(100, 40, 1);
    EXPECT_EQ(recording().bytes, "") << "a cleared status line stays cleared";
    editor->statusPrintf("%s", "m");
    recording().clear();
    editor->resizeScreen(100, 40, 1);
    EXPECT_EQ(recording().bytes, "") << "the same size";
}

// The buffer holds 511 bytes of text; a text cut there must not end in half a character.
// What is shown is cut again, to whole characters in all but the row's last column, so
// that it never wraps and scrolls the screen.
TEST_F(ConsoleOutput, OverlongStatusTextIsCutAtCharacterBoundary) {
    // "ab" and 254 characters make 510 bytes; one more would need 512, so the width is 510 and not
    // 511.
    std::string euc = "ab";
    for (int i = 0; i < 300; ++i) euc += "\xA4\xA2";
    const struct {
        int columns;
        int characters;  // of the double-byte ones after "ab"
    } cases[] = {{80, 38}, {60, 28}, {61, 29}, {3, 0}};
    // One column stays free and "ab" takes two: 80 columns leave 77, room for 38 characters, and
    // 61 leave 58, room for 29. At 3 columns just "ab" fits. The width stays 510, as it counts the
    // text kept, not the part shown.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.columns);
        editor->setScreenSize(c.columns, 25);
        recording().clear();
        editor->statusPrintf("%s", euc.c_str());
        EXPECT_EQ(editor->shownWidth(), 510);
        std::string sjis;
        for (int i = 0; i < c.characters; ++i) sjis += "\x82\xA0";
        EXPECT_EQ(recording().bytes, spaces(c.columns + 1) + backs(c.columns + 1) + showAt25 +
                                         "ab" + sjis + eraseAndBack);
    }
}

// 1 + 255 * 2 = 511 bytes, the most the buffer holds, ending on a whole character, so nothing is
// cut.
TEST_F(ConsoleOutput, StatusTextFillingBufferExactlyIsKept) {
    std::string euc = "a";
    for (int i = 0; i < 255; ++i) euc += "\xA4\xA2";  // 511 bytes
    editor->statusPrintf("%s", euc.c_str());
    EXPECT_EQ(editor->shownWidth(), 511);
}

}  // namespace
