// Editing keys played on a real terminal width: the editor's output goes through the
// terminal layer into a terminal emulator (libvterm, no reverse wrap), and the rows must
// show the line and nothing else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/encoding/codeset.h"
#include "platform/terminal/terminal_output.h"
#include "tests/support/key_names.h"
#include "tests/support/pty_emulator.h"
#include "tests/support/recording_editor.h"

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
        terminal.write(output.translatePending());
        for (int row = 0; row < terminal.rows; ++row) {
            std::string expected = row < static_cast<int>(c.rows.size()) ? c.rows[row] : "";
            std::string shown = terminal.rowText(row);
            shown.erase(shown.find_last_not_of(' ') + 1);
            EXPECT_EQ(shown, expected) << "row " << row;
        }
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
        terminal.write(output.translatePending());

        terminal.resize(15, c.toColumns);
        const VTermPos cursor = terminal.cursor();
        output.resize(c.toColumns, cursor.col, cursor.row + 1);
        drawAgain(output, "> ", line, 0);
        output.putText('X');
        terminal.write(output.translatePending());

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

INSTANTIATE_TEST_SUITE_P(Streams, LineOnScreen, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Reduced" : "Plain";
                         });

}  // namespace
