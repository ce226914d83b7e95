#include "platform/terminal/terminal_output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/terminal/char_width.h"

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

void TerminalOutput::setCodeset(const Codeset& codeset, int ambiguousWidth) {
    if (writer) writeOut();
    auto newEncoder = std::make_unique<OutputEncoder>(codeset, ambiguousWidth);
    auto newWriter = std::make_unique<ScreenWriter>(*newEncoder);
    if (writer) newWriter->copyPlaceFrom(*writer);
    writer = std::move(newWriter);
    encoder = std::move(newEncoder);
}

void TerminalOutput::setScreen(int columns, int startColumn) {
    writeOut();
    writer->setColumns(columns);
    writer->startAt(startColumn);
}

void TerminalOutput::add(Kind kind, const char* data, std::size_t length) {
    if (!operations.empty() && operations.back().kind == kind && kind != Kind::callerText &&
        kind != Kind::sequence) {
        operations.back().length += length;
    } else {
        operations.push_back({kind, bytes.size(), length});
    }
    if (data) bytes.append(data, length);
    buffered += length;
}

void TerminalOutput::putText(int byte) {
    char b = static_cast<char>(byte & 0xFF);
    add(Kind::text, &b, 1);
    midCharacter = !midCharacter && isLead(byte & 0xFF);
    writeOutWhenFull();
}

void TerminalOutput::putBackspaces(int n) {
    if (n <= 0) return;
    add(Kind::backspaces, nullptr, static_cast<std::size_t>(n));
    midCharacter = false;
    writeOutWhenFull();
}

void TerminalOutput::putLineFeed() {
    add(Kind::lineFeed, nullptr, 1);
    midCharacter = false;
    if (lineBuffered)
        flush();
    else
        writeOutWhenFull();
}

void TerminalOutput::putSequence(const char* seq) {
    add(Kind::sequence, seq, std::strlen(seq));
    midCharacter = false;
    writeOutWhenFull();
}

void TerminalOutput::writeText(const char* text) {
    add(Kind::callerText, text, std::strlen(text));
    midCharacter = false;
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

// A full buffer is written out, but never between the two bytes of one character.
void TerminalOutput::writeOutWhenFull() {
    if (buffered >= limit && !midCharacter) writeOut();
}

std::string TerminalOutput::translate() {
    translated.clear();
    for (const Operation& op : operations) {
        const char* data = bytes.data() + op.begin;
        switch (op.kind) {
            case Kind::text:
                for (std::size_t i = 0; i < op.length; ++i)
                    writer->text(static_cast<unsigned char>(data[i]), translated);
                break;
            case Kind::backspaces:
                writer->backspaces(static_cast<int>(op.length), translated);
                break;
            case Kind::lineFeed:
                for (std::size_t i = 0; i < op.length; ++i) writer->lineFeed(translated);
                break;
            case Kind::sequence:
                writer->sequence(data, op.length, translated);
                break;
            case Kind::callerText:
                writer->callerText(data, op.length, translated);
                break;
        }
    }
    writer->endText(translated);
    midCharacter = false;
    operations.clear();
    bytes.clear();
    buffered = 0;
    return translated;
}

std::string TerminalOutput::translatePending() {
    return translate();
}

void TerminalOutput::writeOut() {
    deferred = false;
    if (operations.empty()) return;
    translate();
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
