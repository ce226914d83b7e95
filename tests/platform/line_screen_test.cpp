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

INSTANTIATE_TEST_SUITE_P(Streams, LineOnScreen, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Reduced" : "Plain";
                         });

}  // namespace
