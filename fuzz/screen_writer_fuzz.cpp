// The terminal output translation on any Shift_JIS byte stream with backspaces among it,
// fed into a real terminal emulator (libvterm): wherever the writer believes the cursor
// is, the terminal has it, and on a screen wide enough for the whole line the cursor
// stands exactly as many columns from the start as bytes were written minus backspaced.
#include <fuzzer/FuzzedDataProvider.h>
#include <vterm.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "common/char_class.h"
#include "fuzz/fuzz_check.h"
#include "platform/encoding/codeset.h"
#include "platform/terminal/output_encoder.h"
#include "platform/terminal/screen_writer.h"
#include "platform/terminal/terminal_output.h"
#include "tests/support/pty_emulator.h"

namespace {

constexpr int maxBytes = 3000;

using Terminal = PtyEmulator;

// One text byte or one backspace run, from the input; the editor never moves back past
// the start of its line.
struct Step {
    bool text;
    int value;
};

Step nextStep(FuzzedDataProvider& in, int column) {
    if (in.ConsumeIntegralInRange(0, 5) > 0 || column == 0)
        return {true, in.ConsumeIntegral<uint8_t>()};
    return {false, in.ConsumeIntegralInRange(1, column)};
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
    bool pendingLead = false;
    while (in.remaining_bytes() > 0 && bytes < maxBytes) {
        const Step step = nextStep(in, column);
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
        if (pendingLead) continue;
        const VTermPos pos = terminal.cursor();
        // With a wrap pending libvterm leaves the cursor on the last glyph's first column.
        const bool pending = writer.column() >= columns;
        const bool sameColumn = pending ? pos.col >= columns - 2 : pos.col == writer.column();
        FUZZ_CHECK(pos.row == writer.row() && sameColumn,
                   "terminal at %d,%d; writer at %d,%d (%d columns)", pos.row, pos.col,
                   writer.row(), writer.column(), columns);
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
    bool pendingLead = false;
    while (in.remaining_bytes() > 0 && bytes < maxBytes) {
        const Step step = nextStep(in, column);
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
        terminal.write(output.translatePending());
        pendingLead = false;
        const VTermPos pos = terminal.cursor();
        FUZZ_CHECK(pos.row == 0 && pos.col == start + column,
                   "cursor at %d,%d after %d columns from %d", pos.row, pos.col, column, start);
    }
    terminal.write(output.translatePending());  // nothing left for the stream to write out
}

// The other codesets cannot be shown by libvterm: their translation only has to run clean.
void translates(FuzzedDataProvider& in, const platform::Codeset& codeset) {
    platform::TerminalOutput output;
    output.setCodeset(codeset, 1);
    output.setScreen(in.ConsumeIntegralInRange(2, 100), in.ConsumeIntegralInRange(0, 100));
    int column = 0;
    while (in.remaining_bytes() > 0) {
        const Step step = nextStep(in, column);
        if (step.text) {
            output.putText(step.value);
            ++column;
        } else {
            output.putBackspaces(step.value);
            column -= step.value;
        }
    }
    output.translatePending();
}

const char* const codesets[] = {"SJIS", "UTF-8", "eucJP"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    // libvterm decodes UTF-8 and draws ambiguous characters one column wide.
    const int which = in.ConsumeIntegralInRange(0, 2);
    const auto codeset = platform::codesetNamed(codesets[which]);
    if (which != 1)
        translates(in, codeset);
    else if (in.ConsumeBool())
        writerAgreesWithTerminal(in, codeset, 1);
    else
        columnsEqualBytes(in, codeset, 1);
    return 0;
}
