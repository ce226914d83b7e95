// Editing keys played on a real terminal width: the editor's output goes through the
// terminal layer into a terminal emulator (libvterm, no reverse wrap), and the rows must
// show the line and nothing else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/key_names.h"
#include "platform/encoding/codeset.h"
#include "platform/terminal/terminal_output.h"
#include "tests/support/pty_emulator.h"
#include "tests/support/recording_editor.h"
#include "tests/support/terminal_output_probe.h"

namespace {

constexpr int width = 80;
const std::string x77(77, 'x');

struct LineCase {
    const char* name;
    std::string prompt;
    std::string initial;  // Shift_JIS
    std::vector<KeyCode> keys;
    std::vector<std::string> rows;  // from the top, UTF-8; the rest of the screen is blank
};

constexpr KeyCode a = key::sjis(0x82, 0xA0), i = key::sjis(0x82, 0xA2);  // あ い

const LineCase cases[] = {
    {"wide character inserted at the last column",
     "> ",
     x77 + "t",
     {key::left, a},
     {"> " + x77, "あt"}},
    {"blanked line that had a skipped column", "", x77, {a, i, 'b', key::home, key::ctrlK}, {}},
    {"blanked line whose wide character began a row",
     "> ",
     std::string(77, 'a'),
     {a, 'b', 'c', 'd', key::home, key::ctrlK},
     {">"}},
    {"deleted wide character that had skipped a column",
     "",
     std::string(79, 'x'),
     {a, 'z', key::left, key::left, key::backspace},
     {std::string(78, 'x') + "あ", "z"}},
};

class LineOnScreen : public testing::TestWithParam<bool> {};

TEST_P(LineOnScreen, RowsShowTheLineAndNothingElse) {
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingEditor editor;
        editor.setScript(c.keys);
        editor.run(c.initial.c_str());

        platform::TerminalOutput output;
        output.setReducing(GetParam());
        output.setCodeset(platform::codesetNamed("UTF-8"), 1);
        output.setScreen(width, 0);
        output.writeText(c.prompt.c_str());
        for (const OutputEvent& event : editor.output.events()) {
            if (event.kind == OutputEvent::Kind::text) output.putText(event.value);
            if (event.kind == OutputEvent::Kind::backspace) output.putBackspaces(event.value);
        }
        PtyEmulator terminal(6, width);
        terminal.write(platform::TerminalOutputProbe::pending(output));
        for (int row = 0; row < terminal.rows; ++row) {
            std::string expected = row < static_cast<int>(c.rows.size()) ? c.rows[row] : "";
            std::string shown = terminal.rowText(row);
            shown.erase(shown.find_last_not_of(' ') + 1);
            EXPECT_EQ(shown, expected) << "row " << row;
        }
    }
}

// Where the cursor shows after keys at a row's end: on the character it stands before, at
// the next row's start after a line that fills its last row, and what follows Enter on the
// row below the line. Only the stream to a terminal places the cursor so; a stream that is
// not one keeps the bytes as they came.
struct CursorCase {
    const char* name;
    std::string initial;  // Shift_JIS
    std::vector<KeyCode> keys;
    int row, column;   // where the cursor shows
    int followingRow;  // where output after Enter starts; -1: not ended
};

std::vector<KeyCode> homeThenRight(int count) {
    std::vector<KeyCode> keys{key::home};
    keys.insert(keys.end(), static_cast<std::size_t>(count), key::right);
    return keys;
}

TEST(CursorAtRowEnds, ShowsWhereTheNextCharacterGoes) {
    const std::string a77(77, 'a'), nihon = "\x93\xFA\x96\x7B";  // 日本
    const CursorCase cases[] = {
        {"moved right onto a wide character after a gap", a77 + nihon, homeThenRight(77), 1, 0, -1},
        {"moved left onto it", a77 + nihon, {key::left, key::left}, 1, 0, -1},
        {"at the end of a line that fills its row",
         std::string(78, 'a'),
         {key::home, key::end},
         1,
         0,
         -1},
        {"moved right to the end of it", std::string(78, 'a'), homeThenRight(78), 1, 0, -1},
        {"Enter after it", std::string(78, 'a'), {key::home, key::end, key::enter}, 1, 0, 1},
        {"Enter after a wrapped character was deleted",
         a77,
         {'b', 'c', key::backspace, key::enter},
         1,
         0,
         1},
    };
    for (const CursorCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingEditor editor;
        editor.setScript(c.keys);
        editor.run(c.initial.c_str());

        platform::TerminalOutput output;
        output.setReducing(true);
        output.setCodeset(platform::codesetNamed("UTF-8"), 1);
        output.setScreen(width, 0);
        output.setRows(6, 0);
        output.writeText("> ");
        for (const OutputEvent& event : editor.output.events()) {
            if (event.kind == OutputEvent::Kind::text) output.putText(event.value);
            if (event.kind == OutputEvent::Kind::backspace) output.putBackspaces(event.value);
        }
        if (c.followingRow >= 0) {
            output.putLineFeed();
            output.writeText("EXIT");
        }
        PtyEmulator terminal(6, width);
        terminal.write(platform::TerminalOutputProbe::pending(output));
        if (c.followingRow >= 0) {
            EXPECT_EQ(terminal.rowText(c.followingRow).substr(0, 5), "EXIT ");
            EXPECT_EQ(terminal.rowText(c.followingRow - 1).substr(0, 4), "> aa");
            continue;
        }
        EXPECT_EQ(terminal.cursor().row, c.row);
        EXPECT_EQ(terminal.cursor().col, c.column);
        const bool wide = c.initial.size() > 78;
        EXPECT_EQ(terminal.rowText(1).substr(0, wide ? 6 : 1), wide ? "日本" : " ");
    }
}

// The line drawn again after a resize as the console does it: from where the line now
// starts, the prompt, the line, and back to the cursor.
void drawAgain(platform::TerminalOutput& output, const std::string& prompt, const std::string& line,
               int pos) {
    ASSERT_TRUE(output.moveToLineStart());
    output.writeText(prompt.c_str());
    for (char c : line) output.putText(static_cast<unsigned char>(c));
    output.putBackspaces(static_cast<int>(line.size()) - pos);
}

// A terminal that does not rewrap (xterm): rows are cut when it narrows and keep their
// length when it widens. Output before the line stays as it was.
TEST_P(LineOnScreen, ResizeDrawsTheLineAgainAtTheNewWidth) {
    std::string line;
    for (int i = 0; i < 150; ++i) line += static_cast<char>('a' + i % 26);
    const struct { int fromColumns, toColumns; } cases[] = {{55, 80}, {80, 50}, {80, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.fromColumns) + " to " + std::to_string(c.toColumns));
        PtyEmulator terminal(15, c.fromColumns);
        terminal.write("earlier output\nxx");
        platform::TerminalOutput output;
        output.setReducing(GetParam());
        output.setCodeset(platform::codesetNamed("UTF-8"), 1);
        output.setScreen(c.fromColumns, 2);
        output.writeText("> ");
        for (char ch : line) output.putText(static_cast<unsigned char>(ch));
        terminal.write(platform::TerminalOutputProbe::pending(output));

        terminal.resize(15, c.toColumns);
        const VTermPos cursor = terminal.cursor();
        output.resize(c.toColumns, cursor.col, cursor.row + 1);
        drawAgain(output, "> ", line, 0);
        output.putText('X');
        terminal.write(platform::TerminalOutputProbe::pending(output));

        EXPECT_EQ(terminal.rowText(0).substr(0, 14), "earlier output");
        const std::string shown = "xx> X" + line.substr(1);  // X written over the first
        for (int row = 1; row < terminal.rows; ++row) {
            const std::size_t at = static_cast<std::size_t>((row - 1) * c.toColumns);
            std::string expected = at < shown.size() ? shown.substr(at, c.toColumns) : "";
            expected.resize(c.toColumns, ' ');
            EXPECT_EQ(terminal.rowText(row), expected) << "row " << row;
        }
        EXPECT_EQ(terminal.cursor().row, 1);
        EXPECT_EQ(terminal.cursor().col, 5);
    }
}

// A line taller than the screen, edited through the console's way of keeping the cursor
// on the screen: before each key, when the cursor has left the screen's rows, the line is
// drawn again whole from its start. The rows must then show the line around the cursor.
constexpr int tallRows = 25;

// Where the prompt and the line go at 80 columns: each row's text (UTF-8) and the
// cell of the byte at pos.
struct TallLayout {
    std::vector<std::string> rows{""};
    int cursorRow = 0, cursorColumn = 0;
};

TallLayout layOut(const std::string& prompt, const std::string& line, int pos) {
    TallLayout out;
    int column = 0;
    auto place = [&](const std::string& glyph, int cells) {
        if (column + cells > width) {
            out.rows.emplace_back();
            column = 0;
        }
        out.rows.back() += glyph;
        column += cells;
    };
    for (char c : prompt) place(std::string(1, c), 1);
    for (std::size_t i = 0; i <= line.size(); ++i) {
        const bool wide = i + 1 < line.size() && static_cast<unsigned char>(line[i]) == 0x82;
        if (static_cast<int>(i) == pos) {
            const int cells = wide ? 2 : 1;
            if (column + cells > width) {  // at the line's end too: the next row's start
                out.cursorRow = static_cast<int>(out.rows.size());  // on the next row
                out.cursorColumn = 0;
            } else {
                out.cursorRow = static_cast<int>(out.rows.size()) - 1;
                out.cursorColumn = std::min(column, width - 1);
            }
        }
        if (i == line.size()) break;
        if (wide) {
            place("\xE3\x81\x82", 2);  // あ
            ++i;
        } else {
            place(std::string(1, line[i]), 1);
        }
    }
    return out;
}

struct TallCase {
    const char* name;
    std::string initial;  // Shift_JIS
    std::vector<KeyCode> keys;
};

std::string tallText(int count, int wideEvery) {
    std::string text;
    for (int i = 0; static_cast<int>(text.size()) < count; ++i) {
        if (wideEvery > 0 && i % wideEvery == wideEvery - 1)
            text += "\x82\xA0";
        else
            text += i % 10 == 0 ? static_cast<char>('a' + (i / 80) % 26)
                                : static_cast<char>('0' + i % 10);
    }
    return text;
}

TEST_P(LineOnScreen, LineTallerThanTheScreenShowsTheRowsAroundTheCursor) {
    const std::vector<KeyCode> left30(30, key::left);
    std::vector<KeyCode> walk = {key::home, 'X', key::end, 'Y'};
    walk.insert(walk.end(), left30.begin(), left30.end());
    walk.insert(walk.end(), {'Z', key::home, key::ctrlK, 'W'});
    const TallCase cases[] = {
        {"narrow characters", tallText(3000, 0), walk},
        {"wide characters skipping row ends", tallText(3000, 7), walk},
        {"typed at the end past the bottom", tallText(1950, 0), std::vector<KeyCode>(200, 'q')},
        {"moved up a row at a time", tallText(3000, 0), std::vector<KeyCode>(1200, key::left)},
    };
    const std::string prompt = "> ";
    // With a status row kept on the bottom row, a line whose first row has scrolled away
    // keeps to the rows above it (before that the console moves the line up itself).
    for (const bool reserved : {false, true})
        for (const TallCase& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(reserved ? "bottom row kept" : "whole screen");
            platform::TerminalOutput output;
            output.setReducing(GetParam());
            output.setCodeset(platform::codesetNamed("UTF-8"), 1);
            output.setScreen(width, 0);
            output.setRows(tallRows, 0);
            output.setLineBuffered(std::size_t{1} << 24);  // all of it to the emulator
            output.reserveBottomRow(reserved);
            output.writeText(prompt.c_str());
            PtyEmulator terminal(tallRows, width);

            RecordingEditor editor;
            editor.setScript(c.keys);
            std::size_t played = 0;
            auto play = [&] {
                const std::vector<OutputEvent>& events = editor.output.events();
                for (; played < events.size(); ++played) {
                    const OutputEvent& event = events[played];
                    if (event.kind == OutputEvent::Kind::text) output.putText(event.value);
                    if (event.kind == OutputEvent::Kind::backspace)
                        output.putBackspaces(event.value);
                }
            };
            editor.beforeKey = [&](RecordingEditor& e, std::size_t index) {
                play();
                const LineState line = e.state();
                if (output.cursorOffScreen()) {  // as the console does before a key
                    output.startWindow();
                    output.writeText(prompt.c_str());
                    for (char ch : line.line) output.putText(static_cast<unsigned char>(ch));
                    output.putBackspaces(line.len - line.pos);
                }
                terminal.write(platform::TerminalOutputProbe::pending(output));
                TallLayout expected = layOut(prompt, line.line, line.pos);
                const int lineRows = reserved && output.showsWindow() ? tallRows - 1 : tallRows;
                const VTermPos cursor = terminal.cursor();
                // At the end of a line taller than the screen that fills the bottom row, the
                // cursor stays after the last glyph: the rows do not scroll for it.
                if (expected.cursorRow == static_cast<int>(expected.rows.size()) &&
                    cursor.row == lineRows - 1 &&
                    platform::TerminalOutputProbe::writer(output).column() == width) {
                    --expected.cursorRow;
                    expected.cursorColumn = width - 1;
                }
                const int top = expected.cursorRow - cursor.row;
                bool same = cursor.col == expected.cursorColumn;
                for (int row = 0; row < tallRows && same; ++row) {
                    const int at = top + row;
                    std::string want =
                        row < lineRows && at >= 0 && at < static_cast<int>(expected.rows.size())
                            ? expected.rows[at]
                            : "";
                    std::string shown = terminal.rowText(row);
                    shown.erase(shown.find_last_not_of(' ') + 1);
                    want.erase(want.find_last_not_of(' ') + 1);
                    same = shown == want;
                    if (!same)
                        ADD_FAILURE() << "before key " << index << ", row " << row << ": [" << shown
                                      << "] not [" << want << "]";
                }
                if (cursor.col != expected.cursorColumn)
                    ADD_FAILURE() << "before key " << index << ": cursor column " << cursor.col
                                  << " not " << expected.cursorColumn;
            };
            editor.run(c.initial.c_str());
        }
}

INSTANTIATE_TEST_SUITE_P(Streams, LineOnScreen, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Reduced" : "Plain";
                         });

}  // namespace
