#include "platform/terminal/terminal_output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/terminal/char_width.h"
#include "platform/terminal/screen_sink.h"

namespace platform {

namespace {

bool isLead(int b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

void writeAll(int fd, const char* data, std::size_t length) {
    while (length > 0) {
        ssize_t n = ::write(fd, data, length);
        if (n > 0) {
            data += n;
            length -= static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, -1);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return;  // output errors are not reported
        }
    }
}

}  // namespace

TerminalOutput::~TerminalOutput() {
    writeOut();
}

TerminalOutput::TerminalOutput() {
    setCodeset(codesetFromEnvironment(), ambiguousWidthFromEnvironment());
}

ScreenSink& TerminalOutput::sink() {
    if (reducing) return diffSink;
    return plainSink;
}

std::string& TerminalOutput::collect() {
    return reducing ? diffSink.output() : plainSink.out;
}

void TerminalOutput::setCodeset(const Codeset& codeset, int ambiguousWidth) {
    if (writer) writeOut();
    auto newEncoder = std::make_unique<OutputEncoder>(codeset, ambiguousWidth);
    auto newWriter = std::make_unique<ScreenWriter>(*newEncoder, sink());
    if (writer) newWriter->copyPlaceFrom(*writer);
    writer = std::move(newWriter);
    encoder = std::move(newEncoder);
}

void TerminalOutput::useReducing(bool on) {
    if (on == reducing) return;
    writeOut();
    reducing = on;
    auto newWriter = std::make_unique<ScreenWriter>(*encoder, sink());
    newWriter->copyPlaceFrom(*writer);
    writer = std::move(newWriter);
    if (on) {
        diffSink.setColumns(writer->columnCount());
        diffSink.restart(writer->place());
        diffSink.output().clear();
    }
}

void TerminalOutput::setReducing(bool on) {
    reducingChosen = true;
    useReducing(on);
}

void TerminalOutput::setScreen(int columns, int startColumn) {
    writeOut();
    if (!reducingChosen) useReducing(isatty(descriptor) == 1);
    setColumns(columns);
    writer->startAt(startColumn);
}

void TerminalOutput::setColumns(int columns) {
    writeOut();
    writer->setColumns(columns);
    diffSink.setColumns(writer->columnCount());
}

void TerminalOutput::putText(int byte) {
    writer->text(static_cast<unsigned char>(byte & 0xFF));
    midCharacter = !midCharacter && isLead(byte & 0xFF);
    pending = true;
    writeOutWhenFull();
}

void TerminalOutput::putBackspaces(int n) {
    if (n <= 0) return;
    writer->backspaces(n);
    midCharacter = false;
    pending = true;
    writeOutWhenFull();
}

void TerminalOutput::putLineFeed() {
    writer->lineFeed();
    midCharacter = false;
    pending = true;
    if (lineBuffered)
        flush();
    else
        writeOutWhenFull();
}

void TerminalOutput::putSequence(const char* seq) {
    writer->sequence(seq, std::strlen(seq));
    midCharacter = false;
    pending = true;
    writeOutWhenFull();
}

void TerminalOutput::writeText(const char* text) {
    writer->callerText(text, std::strlen(text));
    midCharacter = false;
    pending = true;
    writeOutWhenFull();
}

void TerminalOutput::flush() {
    if (keyboard().hasPendingInput())
        deferred = true;  // a paste: the screen is brought up to date before the next wait
    else
        writeOut();
}

void TerminalOutput::setLineBuffered(std::size_t size) {
    lineBuffered = true;
    limit = size > 0 ? size : 1;
}

// Bytes ready to go are written when the buffer is full, never between the two bytes of
// one character. Changes still only in the picture wait for the flush: they cost what
// differs then, however much the editor wrote.
void TerminalOutput::writeOutWhenFull() {
    std::string& ready = collect();
    if (ready.size() < limit || midCharacter) return;
    writeAll(descriptor, ready.data(), ready.size());
    ready.clear();
}

std::string TerminalOutput::translatePending() {
    writer->endText();
    if (reducing) diffSink.sync();
    midCharacter = false;
    pending = false;
    std::string& ready = collect();
    translated.swap(ready);
    ready.clear();
    return translated;
}

void TerminalOutput::writeOut() {
    deferred = false;
    if (!pending && collect().empty()) return;
    translatePending();
    writeAll(descriptor, translated.data(), translated.size());
}

void TerminalOutput::writeOutDeferred() {
    if (deferred) writeOut();
}

void TerminalOutput::writeRaw(const char* data, std::size_t length) {
    writeOut();
    writeAll(descriptor, data, length);
}

TerminalOutput& terminalOutput() {
    static TerminalOutput output;
    return output;
}

ConsoleStream& standardOutput() {
    return terminalOutput();
}

void attachOutput(int fd) {
    terminalOutput().writeOut();
    terminalOutput().setDescriptor(fd);
}

}  // namespace platform
