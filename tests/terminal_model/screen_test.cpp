// The translated output fed into a real terminal emulator (libvterm, which does not
// move back across the start of a row on a backspace): what is on the screen, and
// where the cursor ends up, is what the editor expects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/encoding/codeset.h"
#include "platform/terminal/terminal_output.h"
#include "tests/support/pty_emulator.h"
#include "tests/support/terminal_output_probe.h"

namespace {

// Every case runs on the plain stream and on the reduced one (only what changed is sent).
class Screen : public testing::TestWithParam<bool> {
  protected:
    static constexpr int width = 10;
    static constexpr int height = 6;

    void SetUp() override {
        output.setReducing(GetParam());
        output.setCodeset(platform::codesetNamed("UTF-8"), 1);
        output.setScreen(width, 0);
    }

    void show() { terminal.write(platform::TerminalOutputProbe::pending(output)); }
    void type(const std::string& sjis) {
        for (char c : sjis) output.putText(static_cast<unsigned char>(c));
    }
    VTermPos cursor() {
        show();
        return terminal.cursor();
    }
    std::string row(int r) {
        show();
        return terminal.rowText(r);
    }
    void expectCursor(int r, int c) {
        VTermPos pos = cursor();
        EXPECT_EQ(pos.row, r);
        EXPECT_EQ(pos.col, c);
    }

    PtyEmulator terminal{height, width};
    platform::TerminalOutput output;
};

TEST_P(Screen, EveryShiftJisByteIsOneColumn) {
    type(
        "a\x93\xfa\x83\xbf"
        "b");  // a 日 α b
    EXPECT_EQ(row(0), "a日α b    ");
    expectCursor(0, 6);
}

TEST_P(Screen, ControlBytesInTextShowAsPlaceholders) {
    type(std::string("x\x01\x1b[2J\x7f", 7));
    EXPECT_EQ(row(0), "x??[2J?   ");
    expectCursor(0, 7);
}

TEST_P(Screen, BackspaceRunsCrossRowStarts) {
    output.writeText("> ");
    type("abcdefghijklmnopqrstuvw");  // 25 columns from the start: rows 0-2
    for (int back : {1, 3, 7, 8, 12, 17, 20, 23}) {
        SCOPED_TRACE(back);
        int here = 25;
        output.putBackspaces(back);
        int target = here - back;
        expectCursor(target / width, target % width);
        type(std::string("abcdefghijklmnopqrstuvw").substr(target - 2));
        expectCursor(2, 5);
    }
    EXPECT_EQ(row(0), "> abcdefgh");
    EXPECT_EQ(row(1), "ijklmnopqr");
    EXPECT_EQ(row(2), "stuvw     ");
}

TEST_P(Screen, PendingWrapAtTheLastColumn) {
    type("0123456789");
    output.putBackspaces(1);
    expectCursor(0, 9);
    type("9X");
    expectCursor(1, 1);
    output.putBackspaces(2);
    expectCursor(0, 9);
}

TEST_P(Screen, WideCharacterThatDoesNotFitLeavesAGapThatBackspacesSkip) {
    type(
        "abcdefghi\x93\xfa"
        "z");  // 日 cannot start in the last column
    EXPECT_EQ(row(0), "abcdefghi ");
    EXPECT_EQ(row(1), "日z       ");
    output.putBackspaces(1);
    expectCursor(1, 2);
    output.putBackspaces(2);
    expectCursor(1, 0);
    output.putBackspaces(1);
    expectCursor(0, 8);
}

TEST_P(Screen, NarrowGlyphTypedBeforeAWrappedWideCharacterTakesTheGap) {
    type("abcdefghi\x93\xfa");  // 日 on the next row, a blank in the last column
    output.putBackspaces(2);
    type("z\x93\xfa");  // z inserted before it, as the editor redraws
    output.putBackspaces(2);
    EXPECT_EQ(row(0), "abcdefghiz");
    EXPECT_EQ(row(1), "日        ");
    expectCursor(1, 0);
    type("Q\x93\xfa");
    output.putBackspaces(2);
    EXPECT_EQ(row(1), "Q日       ");
    expectCursor(1, 1);
}

TEST_P(Screen, NarrowGlyphAndItsPaddingWrapOneColumnAtATime) {
    type(
        "abcdefghi\x83\xbf"
        "z");  // α in the last column, its padding on the next row: no gap
    EXPECT_EQ(row(0), "abcdefghiα");
    EXPECT_EQ(row(1), " z        ");
    expectCursor(1, 2);
    output.putBackspaces(3);
    expectCursor(0, 9);
}

TEST_P(Screen, StatusLineRoundTripComesBackToTheCursor) {
    terminal.write("xx");  // something was on the row before the line
    output.setScreen(width, 2);
    type("abcd");
    output.putBackspaces(3);  // the cursor on "b"
    type("bcd");
    for (int n = 3; n < width + 1; ++n) output.putText(' ');
    output.putBackspaces(width + 1);
    output.putSequence("\33[s\33[6H");
    type("\x82\xa0mode");  // あmode
    output.putSequence("\33[K\33[u");
    EXPECT_EQ(row(5), "あmode    ");
    expectCursor(0, 3);
    type("Q");
    EXPECT_EQ(row(0), "xxaQcd    ");
}

// The status row through the stream's own operations, with the screen's rows known: the
// reduced stream keeps its picture, so the same status again costs nothing and a changed
// one only its changed cells; the screen shows what the plain stream shows, marks included.
TEST_P(Screen, StatusRowOperationsSendOnlyWhatChanged) {
    output.setScreen(width, 0);
    output.setRows(height, 0);
    const auto status = [&](const std::string& text, int reversed) {
        type("x");
        for (int n = 0; n < width + 1; ++n) output.putText(' ');
        output.putBackspaces(width + 1);
        output.saveCursor();
        output.cursorToRow(height);
        for (int k = 0; k < static_cast<int>(text.size()); ++k) {
            if (k == reversed)
                output.markText(platform::TextMark::none, platform::TextMark::reverse);
            if (k == reversed + 1)
                output.markText(platform::TextMark::reverse, platform::TextMark::none);
            output.putText(static_cast<unsigned char>(text[k]));
        }
        output.eraseToRowEnd();
        output.restoreCursor();
        return platform::TerminalOutputProbe::pending(output);
    };
    const std::string first = status("[mode]", 1);
    terminal.write(first);
    const std::string again = status("[mode]", 1);
    terminal.write(again);
    EXPECT_EQ(row(height - 1), "[mode]    ");
    EXPECT_TRUE(terminal.cell(height - 1, 1).attrs.reverse);
    EXPECT_FALSE(terminal.cell(height - 1, 2).attrs.reverse);
    const std::string shorter = status("[ab]", 1);
    terminal.write(shorter);
    EXPECT_EQ(row(height - 1), "[ab]      ");
    EXPECT_EQ(row(0), "xxx       ");
    expectCursor(0, 3);
    if (GetParam()) {
        // The typed character and the one blank the rest of the line newly reaches.
        EXPECT_LT(again.size(), 10u) << again;
        EXPECT_EQ(again.find("mode"), std::string::npos) << again;
        EXPECT_LT(shorter.size(), first.size()) << shorter;
    } else {
        EXPECT_GT(again.size(), static_cast<std::size_t>(width));
    }
}

TEST_P(Screen, PromptEscapeSequencesTakeNoColumns) {
    output.writeText("\33[31m\x93\xfa>\33[0m ");
    type("xy");
    output.putBackspaces(2);
    expectCursor(0, 4);
    EXPECT_EQ(row(0), "日> xy    ");
}

TEST_P(Screen, LineFeedStartsAFreshRow) {
    type("abcdefghijkl");
    output.putLineFeed();
    type("m");
    output.putBackspaces(1);
    expectCursor(2, 0);
}

// What a fatal signal's handler sends to leave the line: a line feed for each row the line
// goes on below the cursor's, and one more to a fresh row below its last row.
TEST_P(Screen, RowsBelowTheCursorReachTheLinesLastRow) {
    struct Case {
        const char* name;
        std::string text;
        int back;        // backspaces after it
        bool blankRest;  // the rest of the line then blanked, as a kill to its end does
        bool statusRow;  // then something shown on the bottom row and the cursor back
        int freshRow;    // where what follows starts, as after Enter
    };
    const Case cases[] = {
        {"cursor at the end of two rows", "abcdefghijkl", 0, false, false, 2},
        {"cursor in the first of two rows", "abcdefghijkl", 8, false, false, 2},
        {"row filled, wrap pending", "abcdefghij", 0, false, false, 1},
        {"rest of the line blanked", "abcdefghijklmno", 12, true, false, 1},
        {"status row shown meanwhile", "abcdefghijkl", 10, false, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        terminal.write("\33[H\33[2J");
        output.setScreen(width, 0);
        output.setRows(height, 0);
        type(c.text);
        output.putBackspaces(c.back);
        if (c.blankRest) {
            type(std::string(static_cast<std::size_t>(c.back), ' '));
            output.putBackspaces(c.back);
        }
        if (c.statusRow) {
            output.putSequence("\33[s\33[6H");
            type("mode");
            output.putSequence("\33[K\33[u");
        }
        show();
        terminal.write(
            "\r" +
            std::string(platform::TerminalOutputProbe::writer(output).rowsBelowCursor() + 1, '\n'));
        expectCursor(c.freshRow, 0);
    }
}

// Blanks over deleted double-width characters that skipped the last column of their rows
// cover fewer cells than the characters took: what the blanks do not reach is blanked too,
// also at a later deletion.
TEST_P(Screen, DeletedDoubleWidthCharactersThatSkippedColumnsLeaveNothing) {
    const struct {
        const char* name;
        std::vector<int> deletions;  // characters taken off the end, one deletion each
        VTermPos cursor;             // behind the last character left
    } cases[] = {{"the whole line at once", {10}, {0, 0}},
                 {"three, then three more", {3, 3}, {3, 2}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::TerminalOutput out;
        out.setReducing(GetParam());
        out.setCodeset(platform::codesetNamed("UTF-8"), 1);
        out.setScreen(3, 0);  // one character a row, each skipping the last column
        PtyEmulator screen(12, 3);
        int left = 10;
        for (int i = 0; i < left; ++i) {
            out.putText(0x82);  // あ
            out.putText(0xA0);
        }
        for (const int n : c.deletions) {
            out.putBackspaces(2 * n);
            for (int i = 0; i < 2 * n; ++i) out.putText(' ');
            out.putBackspaces(2 * n);
            left -= n;
        }
        screen.write(platform::TerminalOutputProbe::pending(out));
        for (int r = 0; r < screen.rows; ++r)
            EXPECT_EQ(screen.rowText(r), r < left ? "あ " : "   ") << "row " << r;
        EXPECT_EQ(screen.cursor().row, c.cursor.row);
        EXPECT_EQ(screen.cursor().col, c.cursor.col);
    }
}

// A line taller than a short screen, by the console's rule: before each key, a cursor that
// has left the screen's rows starts a window, and the line is drawn again from its start.
// At a row's end the cursor has two places, after the row's last glyph and at the next
// row's start: the line drawn again leaves it at the one or the other, and either way the
// screen must show it where the terminal has it.
struct TallStep {
    enum Kind { forward, back, cutBack } kind;  // text from the cursor, backspaces, a deletion
    int bytes;
};

struct ShortScreenCase {
    const char* name;
    int columns, rows, startColumn;
    std::string line;  // Shift_JIS, drawn whole first
    std::vector<TallStep> steps;
    std::vector<std::string> shown;  // the rows at the end, trailing blanks dropped
    VTermPos cursor;
};

TEST_P(Screen, ShortScreenKeepsTheCursorOnItAtRowEnds) {
    const std::string x30(30, 'x'), wide6 = "\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0";
    const ShortScreenCase cases[] = {
        {"moved by a word to a row's end below the screen, the line going on",
         10,
         2,
         0,
         x30 + " " + std::string(29, 'y'),
         {{TallStep::back, 60}, {TallStep::forward, 30}},
         {"xxxxxxxxxx", " yyyyyyyyy"},
         {1, 0}},
        {"deleted back to a row's end above the screen, ending the line",
         10,
         3,
         0,
         x30 + std::string(35, 'y'),
         {{TallStep::cutBack, 35}},
         {"xxxxxxxxxx"},
         {1, 0}},  // after a line that fills its last row, at the next row's start
        {"the same on a screen of one row",
         10,
         1,
         0,
         x30 + std::string(15, 'y'),
         {{TallStep::cutBack, 15}},
         {""},
         {0, 0}},
        {"moved to a double-width character that skips the last column, below the screen",
         5,
         2,
         0,
         std::string(14, 'a') + wide6,
         {{TallStep::back, 26}, {TallStep::forward, 14}},
         {"aaaa", "ああ"},
         {1, 0}},
        {"emptied line that starts in a later column",
         10,
         2,
         3,
         x30,
         {{TallStep::cutBack, 30}},
         {"", ""},
         {0, 3}},
    };
    for (const ShortScreenCase& c : cases) {
        SCOPED_TRACE(c.name);
        platform::TerminalOutput out;
        out.setReducing(GetParam());
        out.setCodeset(platform::codesetNamed("UTF-8"), 1);
        out.setScreen(c.columns, c.startColumn);
        out.setRows(c.rows, 0);
        PtyEmulator screen(c.rows, c.columns);
        screen.write("\33[" + std::to_string(c.startColumn + 1) + "G");
        std::string line = c.line;
        int pos = 0;
        auto draw = [&](int from, int to) {
            for (int i = from; i < to; ++i) out.putText(static_cast<unsigned char>(line[i]));
        };
        auto awaitKey = [&] {
            if (out.cursorOffScreen()) {
                out.startWindow();
                draw(0, static_cast<int>(line.size()));
                out.putBackspaces(static_cast<int>(line.size()) - pos);
            }
            EXPECT_FALSE(out.cursorOffScreen());
            screen.write(platform::TerminalOutputProbe::pending(out));
            EXPECT_EQ(screen.cursor().row, platform::TerminalOutputProbe::writer(out).screenRow());
        };
        draw(0, static_cast<int>(line.size()));
        pos = static_cast<int>(line.size());
        awaitKey();
        for (const TallStep& step : c.steps) {
            if (step.kind == TallStep::forward) draw(pos, pos + step.bytes);
            if (step.kind != TallStep::forward) out.putBackspaces(step.bytes);
            pos += step.kind == TallStep::forward ? step.bytes : -step.bytes;
            if (step.kind == TallStep::cutBack) {
                line.erase(pos, step.bytes);
                draw(pos, static_cast<int>(line.size()));
                for (int i = 0; i < step.bytes; ++i) out.putText(' ');
                out.putBackspaces(static_cast<int>(line.size()) - pos + step.bytes);
            }
            awaitKey();
        }
        for (int r = 0; r < c.rows; ++r) {
            std::string shown = screen.rowText(r);
            shown.erase(shown.find_last_not_of(' ') + 1);
            EXPECT_EQ(shown, r < static_cast<int>(c.shown.size()) ? c.shown[r] : "") << "row " << r;
        }
        EXPECT_EQ(screen.cursor().row, c.cursor.row);
        EXPECT_EQ(screen.cursor().col, c.cursor.col);
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, Screen, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Reduced" : "Plain";
                         });

}  // namespace
