#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/encoding/codeset.h"
#include "terminal_model/output_encoder.h"
#include "terminal_model/screen_diff.h"
#include "terminal_model/screen_sink.h"
#include "terminal_model/screen_writer.h"

namespace platform {

// Standard output on a terminal. The editor's operations are kept as they come (a byte
// of text costs an append) and, at the real write, go through a screen writer
// (screen_writer.h) into a picture of the screen (screen_diff.h); what the terminal needs
// to show the same is written in one write. Output that is not a terminal gets the
// writer's bytes as they are.
class TerminalOutput : public ConsoleStream {
  public:
    TerminalOutput();
    ~TerminalOutput() override;

    void putText(int byte) override;
    void putBackspaces(int n) override;
    void putLineFeed() override;
    void putSequence(const char* seq) override;
    void writeText(const char* text) override;
    void clearScreen() override;
    void saveCursor() override { addStep(Kind::saveCursor, 0); }
    void cursorToRow(int row) override { addStep(Kind::rowStart, row); }
    void eraseToRowEnd() override { addStep(Kind::eraseToRowEnd, 0); }
    void restoreCursor() override { addStep(Kind::restoreCursor, 0); }
    void markText(TextMark from, TextMark to) override {
        addStep(Kind::mark, static_cast<int>(from) * 4 + static_cast<int>(to));
    }
    void flush() override;
    void setLineBuffered(std::size_t size) override;
    void holdWrites() override { ++holds; }
    void releaseWrites() override;
    void writeNow() override;

    // Writes everything buffered now.
    void writeOut();
    // Writes out if a flush was put off while input was waiting.
    void writeOutDeferred();
    // Asked at each flush: while it says input is waiting (a paste), the flush is put off
    // until writeOutDeferred. Without it every flush writes out.
    void setInputPending(std::function<bool()> query) { inputPending = std::move(query); }
    bool empty() const {
        return operations.empty() && !overwriting && !translatedUnsent && collect().empty();
    }

    void setDescriptor(int fd) { descriptor = fd < 0 ? 1 : fd; }
    int fileDescriptor() const { return descriptor; }
    void setCodeset(const Codeset& codeset, int ambiguousWidth);
    // The screen width and the 0-based column the next output starts at.
    void setScreen(int columns, int startColumn);
    void setColumns(int columns);
    // The screen's rows and the 0-based one the line starts on (rows 0: not known; a line
    // taller than the screen is then not followed off it).
    void setRows(int rows, int startRow);
    // The screen's height, known or not where the line starts: the picture of the screen
    // is kept for that many rows (0: not known, every row of the line).
    void setHeight(int rows) { diffSink.keepRows(rows); }
    bool cursorOffScreen() override;
    void startWindow() override;
    void reserveBottomRow(bool reserved) override;
    bool lineOnBottomRow() override;
    bool showsWindow() override;
    // After a resize: the new width and the 0-based column the terminal reports its
    // cursor in (-1 when it did not say); see ScreenWriter::rewrap.
    // The 1-based row it reports (0 when it did not say) tells where the line now starts,
    // for moveToLineStart.
    // rows: the screen's rows now (0 when not known).
    void resize(int columns, int reportedColumn, int reportedRow = 0, int rows = 0);
    bool moveToLineStart() override;
    // Bytes as they are, straight to the terminal (a query such as ESC [ 6 n).
    void writeRaw(const char* bytes, std::size_t length);
    // Whether only the changes are sent: by default when the output is a terminal,
    // decided at each setScreen; setting it holds for good.
    void setReducing(bool on);

  private:
    // Tests and fuzz targets look inside through tests/support/terminal_output_probe.h.
    friend struct TerminalOutputProbe;

    // The bytes a write-out would send now, taken without sending them.
    std::string translatePending();
    enum class Kind {
        text,
        backspaces,
        lineFeed,
        sequence,
        callerText,
        clearScreen,
        saveCursor,
        rowStart,
        eraseToRowEnd,
        restoreCursor,
        mark
    };
    struct Operation {
        Kind kind;
        std::size_t begin;
        std::size_t length;  // bytes, the count of backspaces, the row, or the marks (4 from + to)
    };

    ScreenSink& sink();
    const std::string& collect() const;
    std::string& collect();
    void useReducing(bool on);
    void add(Kind kind, const char* bytes, std::size_t length);
    void addStep(Kind kind, int value);
    [[gnu::noinline]] void appendText(unsigned char byte);
    bool canOverwrite(std::size_t back) const;
    void settleOverwrite();
    void writeOutWhenFull();
    void translate();

    std::vector<Operation> operations;
    std::string bytes;
    std::size_t lastHigh = 0;  // 1 + the index in bytes of the last text byte of 0x80 or more
    // After backspaces over the ASCII end of the text (canOverwrite), ASCII text replaces
    // the kept bytes from overwriteAt on instead of adding to them.
    bool overwriting = false;
    std::size_t overwriteStart = 0;
    std::size_t overwriteAt = 0;
    std::size_t buffered = 0;
    std::size_t limit = 4096;
    bool lineBuffered = false;
    bool deferred = false;
    int holds = 0;              // holdWrites not yet released
    bool heldBack = false;      // a write was due while held
    bool midCharacter = false;  // the last text byte was a lead byte
    bool lastIsText = false;    // the last operation kept is text
    bool reducing = false;
    bool reducingChosen = false;
    // Operations went through the writer since the last write-out: what they changed may
    // wait in the picture, with nothing in the bytes collected yet.
    bool translatedUnsent = false;
    int descriptor = 1;
    std::unique_ptr<OutputEncoder> encoder;
    std::unique_ptr<ScreenWriter> writer;
    PlainSink plainSink;
    ScreenDiff diffSink;
    std::string translated;
    std::function<bool()> inputPending;
    // Where the line starts since the last resize: the cursor's reported row (0 unknown)
    // and the line's start from there.
    int resizedCursorRow = 0;
    int screenRows = 0;
    ScreenWriter::LineStart resizedStart{0, 0};
    bool bottomReserved = false;  // as the writer was told last
};

TerminalOutput& terminalOutput();

}  // namespace platform
