// The terminal output translation on any Shift_JIS byte stream with backspaces among it,
// fed into a real terminal emulator (libvterm): wherever the writer believes the cursor
// is, the terminal has it, and on a screen wide enough for the whole line the cursor
// stands exactly as many columns from the start as bytes were written minus backspaced.
// On a screen of a few rows, a line edited past its height keeps the cursor on the screen,
// and the rows show the line.
#include <fuzzer/FuzzedDataProvider.h>
#include <vterm.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/char_class.h"
#include "fuzz/fuzz_check.h"
#include "platform/encoding/codeset.h"
#include "platform/encoding/extra_codes.h"
#include "platform/terminal/terminal_output.h"
#include "terminal_model/output_encoder.h"
#include "terminal_model/screen_writer.h"
#include "tests/support/pty_emulator.h"
#include "tests/support/terminal_output_probe.h"

namespace {

constexpr int maxBytes = 3000;

using Terminal = PtyEmulator;

// One text byte or one backspace run, from the input; the editor never moves back past
// the start of its line.
struct Step {
    bool text;
    int value;
};

// Characters Shift_JIS lacks, given their extra codes (F040 on) once for the process, as
// a caller taking the locale's text would: narrow, wide, a mark alone, a letter with its mark.
const char* const beyond[] = {"\xC3\xA9",  "\xF0\x9F\x98\x80", "\xED\x95\x9C", "\xCC\x81",
                              "e\xCC\x81", "\xF0\xA0\xAE\xB7", "\xC3\x9F"};

int giveExtraCodes() {
    for (const char* text : beyond) platform::ExtraCodes::process().add(text);
    return static_cast<int>(std::size(beyond));
}

// The trail byte of one of the codes given, after the lead byte F0.
int extraTrail(FuzzedDataProvider& in) {
    static const int given = giveExtraCodes();
    return 0x40 + in.ConsumeIntegralInRange(0, given - 1);
}

// codeLead: the last text byte was F0, whose trail is mostly that of a code given.
Step nextStep(FuzzedDataProvider& in, int column, bool& codeLead) {
    if (codeLead) {
        codeLead = false;
        return {true, in.ConsumeBool() ? extraTrail(in) : in.ConsumeIntegral<uint8_t>()};
    }
    if (in.ConsumeIntegralInRange(0, 5) > 0 || column == 0) {
        const int byte = in.ConsumeIntegral<uint8_t>();
        codeLead = byte == 0xF0;
        return {true, byte};
    }
    return {false, in.ConsumeIntegralInRange(1, column)};
}

// The terminal's cursor is where the writer has it. With a wrap pending libvterm leaves
// the cursor on the last glyph's first column.
void cursorAgrees(const Terminal& terminal, int row, int column, int columns) {
    const VTermPos pos = terminal.cursor();
    const bool pending = column >= columns;
    const bool sameColumn = pending ? pos.col >= columns - 2 : pos.col == column;
    FUZZ_CHECK(pos.row == row && sameColumn, "terminal at %d,%d; writer at %d,%d (%d columns)",
               pos.row, pos.col, row, column, columns);
}

// Through the writer alone, on any width: its own tracking must agree with the terminal.
void writerAgreesWithTerminal(FuzzedDataProvider& in, const platform::Codeset& codeset,
                              int ambiguous) {
    const int columns = in.ConsumeIntegralInRange(2, 40);
    const int start = in.ConsumeIntegralInRange(0, columns - 1);
    platform::OutputEncoder encoder(codeset, ambiguous);
    platform::PlainSink sink;
    platform::ScreenWriter writer(encoder, sink);
    writer.setColumns(columns);
    writer.startAt(start);
    // Tall enough that nothing scrolls: every byte may take a row of its own.
    const int rows = maxBytes / 2 + 4;
    Terminal terminal(rows, columns);
    terminal.write("\33[" + std::to_string(start + 1) + "G");
    int column = 0, bytes = 0;
    bool pendingLead = false, codeLead = false;
    while (in.remaining_bytes() > 0 && bytes < maxBytes) {
        const Step step = nextStep(in, column, codeLead);
        std::string& out = sink.out;
        out.clear();
        if (step.text) {
            writer.text(static_cast<unsigned char>(step.value));
            pendingLead = !pendingLead && isSjisLeadByte(step.value);
            ++column, ++bytes;
        } else {
            writer.backspaces(step.value);
            pendingLead = false;
            column -= step.value;
        }
        terminal.write(out);
        if (fuzzTracing())
            std::fprintf(stderr, "%s %d -> [%s]\n", step.text ? "text" : "bs", step.value,
                         out.c_str());
        if (!pendingLead) cursorAgrees(terminal, writer.row(), writer.column(), columns);
    }
}

// Through the whole output stream on one long row: the cursor column is the byte count.
void columnsEqualBytes(FuzzedDataProvider& in, const platform::Codeset& codeset, int ambiguous) {
    const int start = in.ConsumeIntegralInRange(0, 20);
    const int columns = start + maxBytes + 8;
    platform::TerminalOutput output;
    output.setCodeset(codeset, ambiguous);
    output.setScreen(columns, start);
    Terminal terminal(4, columns);
    terminal.write("\33[" + std::to_string(start + 1) + "G");
    int column = 0, bytes = 0;
    bool pendingLead = false, codeLead = false;
    while (in.remaining_bytes() > 0 && bytes < maxBytes) {
        const Step step = nextStep(in, column, codeLead);
        if (step.text) {
            output.putText(step.value);
            pendingLead = !pendingLead && isSjisLeadByte(step.value);
            ++column, ++bytes;
        } else {
            output.putBackspaces(step.value);
            pendingLead = false;
            column -= step.value;
        }
        if (pendingLead && in.ConsumeBool()) continue;
        terminal.write(platform::TerminalOutputProbe::pending(output));
        pendingLead = false;
        const VTermPos pos = terminal.cursor();
        FUZZ_CHECK(pos.row == 0 && pos.col == start + column,
                   "cursor at %d,%d after %d columns from %d", pos.row, pos.col, column, start);
    }
    terminal.write(platform::TerminalOutputProbe::pending(
        output));  // nothing left for the stream to write out
}

// A row's characters, one a column, blank where there is none (such as a double-width
// character's right half): a double-width character half written over is left in a state
// of the terminal's own, which does not matter where it shows blank.
std::u32string charactersOf(const Terminal& terminal, int row) {
    std::u32string characters;
    for (int c = 0; c < terminal.columns; ++c) {
        const uint32_t ch = terminal.cell(row, c).chars[0];
        characters += ch == 0 || ch > 0x10FFFF ? U' ' : static_cast<char32_t>(ch);
    }
    return characters;
}

// The line as the editor keeps it, in whole characters, edited as the editor draws it: a
// change draws the rest of the line again from the cursor, blanks over what the line no
// longer covers, and backspaces back to the cursor.
class EditedLine {
  public:
    EditedLine(platform::TerminalOutput& output, std::string prompt, int startColumn)
        : out(output), prompt(std::move(prompt)), startColumn(startColumn) {}
    void key(FuzzedDataProvider& in);
    // As the console does before each key: when the cursor has left the screen's rows, a
    // window starts and the line is drawn again from its start.
    void keepCursorOnScreen() {
        if (!out.cursorOffScreen()) return;
        out.startWindow();
        drawAgain();
    }
    std::size_t bytes() const { return bytesIn(0, chars.size()); }
    // The bytes that draw the prompt and the line whole from the column the line starts in.
    std::string drawnWhole(platform::TerminalOutput& whole, int columns) const;

  private:
    static constexpr std::size_t longest = maxBytes;

    std::size_t bytesIn(std::size_t from, std::size_t to) const {
        std::size_t n = 0;
        for (std::size_t i = from; i < to; ++i) n += chars[i].size();
        return n;
    }
    void draw(std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i)
            for (char byte : chars[i]) out.putText(static_cast<unsigned char>(byte));
    }
    void back(std::size_t count) {
        out.putBackspaces(static_cast<int>(bytesIn(pos - count, pos)));
        pos -= count;
    }
    void forward(std::size_t count) {
        draw(pos, pos + count);
        pos += count;
    }
    void redrawRest(std::size_t blanks) {
        draw(pos, chars.size());
        for (std::size_t i = 0; i < blanks; ++i) out.putText(' ');
        out.putBackspaces(static_cast<int>(bytesIn(pos, chars.size()) + blanks));
    }
    void erase(std::size_t from, std::size_t to) {
        const std::size_t blanks = bytesIn(from, to);
        back(pos - from);
        chars.erase(chars.begin() + from, chars.begin() + to);
        redrawRest(blanks);
    }
    void drawAgain() {
        out.writeText(prompt.c_str());
        const std::size_t at = pos;
        pos = 0;
        forward(at);
        redrawRest(0);
    }

    platform::TerminalOutput& out;
    const std::string prompt;
    int startColumn;                 // where the prompt starts in its row
    std::vector<std::string> chars;  // Shift_JIS, one or two bytes each
    std::size_t pos = 0;
};

std::string EditedLine::drawnWhole(platform::TerminalOutput& whole, int columns) const {
    whole.setScreen(columns, startColumn);
    whole.writeText(prompt.c_str());
    for (const std::string& c : chars)
        for (char byte : c) whole.putText(static_cast<unsigned char>(byte));
    return "\33[" + std::to_string(startColumn + 1) + "G" +
           platform::TerminalOutputProbe::pending(whole);
}

// A single byte, or a lead byte with a trail byte; now and then an extra code given.
std::string nextCharacter(FuzzedDataProvider& in) {
    if (in.ConsumeIntegralInRange(0, 7) == 0)
        return std::string{static_cast<char>(0xF0), static_cast<char>(extraTrail(in))};
    const auto first = static_cast<char>(in.ConsumeIntegral<uint8_t>());
    if (!isSjisLeadByte(static_cast<unsigned char>(first))) return std::string(1, first);
    int trail = in.ConsumeIntegralInRange(0x40, 0xFB);
    if (trail >= 0x7F) ++trail;
    return std::string{first, static_cast<char>(trail)};
}

void EditedLine::key(FuzzedDataProvider& in) {
    const std::size_t before = pos, after = chars.size() - pos;
    const auto count = [&in](std::size_t most) {
        return std::min<std::size_t>(most, in.ConsumeIntegralInRange(1, 255));
    };
    switch (in.ConsumeIntegralInRange(0, 9)) {
        case 0: {  // typed, or pasted many times over
            const std::string c = nextCharacter(in);
            const std::size_t n = in.ConsumeBool() ? 1 : count(255);
            if (bytes() + n * c.size() > longest) break;
            chars.insert(chars.begin() + pos, n, c);
            forward(n);
            redrawRest(0);
            break;
        }
        case 1:
            erase(before - count(before), before);
            break;
        case 2:
            erase(before, before + count(after));
            break;
        case 3:
            back(count(before));
            break;
        case 4:
            forward(count(after));
            break;
        case 5:
            back(before);
            break;
        case 6:
            forward(after);
            break;
        case 7:
            erase(before, chars.size());
            break;
        case 8:  // the screen cleared and drawn again
            out.clearScreen();
            startColumn = 0;
            drawAgain();
            break;
        case 9:  // accepted: the cursor goes to the end, and a new line starts below
            forward(after);
            keepCursorOnScreen();
            out.putLineFeed();
            startColumn = 0;
            chars.clear();
            pos = 0;
            out.writeText(prompt.c_str());
            break;
    }
}

// A line that may be many times taller than the screen, on any height from one row: after
// each key the cursor is on the screen's rows, and whenever the output is written the
// terminal has the cursor on the row and column where the writer has it. Keys may pile up
// between two writes, as in a paste. At the end the rows show the line's rows around it.
void tallLine(FuzzedDataProvider& in, const platform::Codeset& codeset, int ambiguous) {
    // From 3 columns: where a double-width character fills a row of 2, libvterm keeps its
    // pending wrap through a carriage return, as other terminals do not.
    const int columns =
        in.ConsumeBool() ? in.ConsumeIntegralInRange(3, 12) : in.ConsumeIntegralInRange(13, 100);
    const int rows =
        in.ConsumeBool() ? in.ConsumeIntegralInRange(1, 6) : in.ConsumeIntegralInRange(7, 30);
    const int start = in.ConsumeIntegralInRange(0, columns - 1);
    const int startRow = in.ConsumeIntegralInRange(0, rows - 1);
    std::string prompt;
    for (int n = in.ConsumeIntegralInRange(0, columns + 2); n > 0; --n)
        prompt += in.ConsumeBool() ? ">" : "\x82\xA0";
    platform::TerminalOutput output;
    output.setReducing(in.ConsumeBool());
    output.setCodeset(codeset, ambiguous);
    output.setScreen(columns, start);
    output.setRows(rows, startRow);
    if (in.ConsumeBool()) output.setHeight(rows);  // pictures only for the screen's rows
    output.holdWrites();  // everything goes to the emulator, through the probe
    Terminal terminal(rows, columns);
    terminal.write("\33[" + std::to_string(startRow + 1) + ";" + std::to_string(start + 1) + "H");
    EditedLine line(output, prompt, start);
    output.writeText(prompt.c_str());
    const auto agrees = [&] {
        const platform::ScreenWriter& writer = platform::TerminalOutputProbe::writer(output);
        cursorAgrees(terminal, writer.screenRow(), writer.column(), columns);
    };
    for (;;) {
        line.keepCursorOnScreen();  // before each key is awaited
        FUZZ_CHECK(!output.cursorOffScreen(), "the cursor is off the screen");
        const bool last = in.remaining_bytes() == 0;
        if (last || !in.ConsumeBool()) {
            const std::string bytes = platform::TerminalOutputProbe::pending(output);
            terminal.write(bytes);
            if (fuzzTracing()) std::fprintf(stderr, "written [%s]\n", bytes.c_str());
            agrees();
        }
        if (last) break;
        line.key(in);
    }
    // At the end (for the cost of it), the rows shown are those of the line drawn whole.
    platform::TerminalOutput whole;
    whole.setReducing(false);
    whole.setCodeset(codeset, ambiguous);
    whole.holdWrites();
    const int tall = static_cast<int>(2 * line.bytes() + 2 * prompt.size()) / columns + rows + 3;
    Terminal wholeScreen(tall, columns);
    wholeScreen.write(line.drawnWhole(whole, columns));
    const platform::ScreenWriter& writer = platform::TerminalOutputProbe::writer(output);
    const int top = writer.row() - writer.screenRow();  // the line's row on the top one
    for (int r = std::max(0, -top); r < rows; ++r)      // not those above the line
        FUZZ_CHECK(charactersOf(terminal, r) == charactersOf(wholeScreen, top + r),
                   "row %d shows [%s], line row %d is [%s]", r, terminal.rowText(r).c_str(),
                   top + r, wholeScreen.rowText(top + r).c_str());
}

// The other codesets cannot be shown by libvterm: their translation only has to run clean.
void translates(FuzzedDataProvider& in, const platform::Codeset& codeset) {
    platform::TerminalOutput output;
    output.setCodeset(codeset, 1);
    output.setScreen(in.ConsumeIntegralInRange(2, 100), in.ConsumeIntegralInRange(0, 100));
    int column = 0;
    bool codeLead = false;
    while (in.remaining_bytes() > 0) {
        const Step step = nextStep(in, column, codeLead);
        if (step.text) {
            output.putText(step.value);
            ++column;
        } else {
            output.putBackspaces(step.value);
            column -= step.value;
        }
    }
    platform::TerminalOutputProbe::pending(output);
}

const char* const codesets[] = {"SJIS", "UTF-8", "eucJP"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    // libvterm decodes UTF-8 and draws ambiguous characters one column wide.
    const int which = in.ConsumeIntegralInRange(0, 2);
    const auto codeset = platform::codesetNamed(codesets[which]);
    if (which != 1) {
        translates(in, codeset);
        return 0;
    }
    switch (in.ConsumeIntegralInRange(0, 2)) {
        case 0:
            writerAgreesWithTerminal(in, codeset, 1);
            break;
        case 1:
            columnsEqualBytes(in, codeset, 1);
            break;
        default:
            tallLine(in, codeset, 1);
            break;
    }
    return 0;
}
