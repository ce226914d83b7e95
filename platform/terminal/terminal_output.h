#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/terminal/codeset.h"
#include "platform/terminal/output_encoder.h"
#include "platform/terminal/screen_writer.h"

namespace platform {

// Standard output on a terminal: the editor's operations are kept as they come and
// translated in one go when they are written out (screen_writer.h), in one write.
class TerminalOutput : public ConsoleStream {
  public:
    TerminalOutput();
    ~TerminalOutput() override;

    void putText(int byte) override;
    void putBackspaces(int n) override;
    void putLineFeed() override;
    void putSequence(const char* seq) override;
    void writeText(const char* text) override;
    void flush() override;
    void setLineBuffered(std::size_t size) override;

    // Writes everything buffered now.
    void writeOut();
    // Writes out if a flush was put off while input was waiting.
    void writeOutDeferred();
    bool empty() const { return operations.empty(); }

    void setDescriptor(int fd) { descriptor = fd < 0 ? 1 : fd; }
    int fileDescriptor() const { return descriptor; }
    void setCodeset(const Codeset& codeset, int ambiguousWidth);
    // The screen width and the 0-based column the next output starts at.
    void setScreen(int columns, int startColumn);
    void setColumns(int columns) { writer->setColumns(columns); }
    // Bytes as they are, straight to the terminal (a query such as ESC [ 6 n).
    void writeRaw(const char* bytes, std::size_t length);

    // For tests: the bytes a write-out would send now, without sending them.
    std::string translatePending();

  private:
    enum class Kind { text, backspaces, lineFeed, sequence, callerText };
    struct Operation {
        Kind kind;
        std::size_t begin;
        std::size_t length;  // bytes, or the count of backspaces
    };

    void add(Kind kind, const char* bytes, std::size_t length);
    void writeOutWhenFull();
    std::string translate();

    std::vector<Operation> operations;
    std::string bytes;
    std::size_t buffered = 0;
    std::size_t limit = 4096;
    bool lineBuffered = false;
    bool deferred = false;
    bool midCharacter = false;  // the last text byte was a lead byte
    int descriptor = 1;
    std::unique_ptr<OutputEncoder> encoder;
    std::unique_ptr<ScreenWriter> writer;
    std::string translated;
};

TerminalOutput& terminalOutput();

}  // namespace platform
