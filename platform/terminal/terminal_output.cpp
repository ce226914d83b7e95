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

// Kept operations are put into the picture (not written) beyond this many bytes.
constexpr std::size_t foldLimit = 1 << 16;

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

const std::string& TerminalOutput::collect() const {
    return reducing ? diffSink.output() : plainSink.out;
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
    const char b = static_cast<char>(byte & 0xFF);
    add(Kind::text, &b, 1);
    const bool high = (byte & 0x80) != 0;
    if (high) lastHigh = bytes.size();
    midCharacter = !midCharacter && isLead(byte & 0xFF);
    if (rewriteArmed) {
        if (high)
            rewriteArmed = false;
        else if (operations.back().length == rewriteBack)
            rewrite();
    }
    writeOutWhenFull();
}

void TerminalOutput::putBackspaces(int n) {
    if (n <= 0) return;
    const bool afterText = !operations.empty() && operations.back().kind == Kind::text;
    add(Kind::backspaces, nullptr, static_cast<std::size_t>(n));
    midCharacter = false;
    rewriteArmed = false;
    if (afterText) armRewrite(static_cast<std::size_t>(n));
    writeOutWhenFull();
}

// Only ASCII on both sides, and an ASCII byte before the place moved back to: every byte
// is then one glyph in one column, and the place is a character boundary.
void TerminalOutput::armRewrite(std::size_t back) {
    if (!reducing) return;  // the plain stream stays the writer's bytes for every operation
    const Operation& old = operations[operations.size() - 2];
    if (back >= old.length) return;
    const std::size_t from = old.begin + old.length - back;
    if (lastHigh > from - 1) return;
    rewriteArmed = true;
    rewriteBack = back;
}

// Old text, backspaces, new text: the new text's first bytes replace the old text's end.
void TerminalOutput::rewrite() {
    const Operation old = operations[operations.size() - 3];
    const Operation& fresh = operations.back();
    const std::size_t end = old.begin + old.length;
    std::memmove(&bytes[end - rewriteBack], &bytes[fresh.begin], rewriteBack);
    bytes.resize(end);
    operations.resize(operations.size() - 2);
    buffered -= 2 * rewriteBack;
    rewriteArmed = false;
}

void TerminalOutput::putLineFeed() {
    add(Kind::lineFeed, nullptr, 1);
    midCharacter = false;
    rewriteArmed = false;
    if (lineBuffered)
        flush();
    else
        writeOutWhenFull();
}

void TerminalOutput::putSequence(const char* seq) {
    add(Kind::sequence, seq, std::strlen(seq));
    midCharacter = false;
    rewriteArmed = false;
    writeOutWhenFull();
}

void TerminalOutput::writeText(const char* text) {
    add(Kind::callerText, text, std::strlen(text));
    midCharacter = false;
    rewriteArmed = false;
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

// A full buffer is written out, but never between the two bytes of one character. When
// only changes are sent, what is kept goes into the picture instead, and only bytes that
// must go out as they are count: the changes wait for the flush, and cost what differs
// then, however much the editor wrote.
void TerminalOutput::writeOutWhenFull() {
    if (midCharacter) return;
    if (!reducing) {
        if (buffered >= limit) writeOut();
        return;
    }
    if (buffered >= foldLimit) translate();
    std::string& ready = collect();
    if (ready.size() < limit) return;
    writeAll(descriptor, ready.data(), ready.size());
    ready.clear();
}

void TerminalOutput::translate() {
    for (const Operation& op : operations) {
        const char* data = bytes.data() + op.begin;
        switch (op.kind) {
            case Kind::text:
                for (std::size_t i = 0; i < op.length; ++i)
                    writer->text(static_cast<unsigned char>(data[i]));
                break;
            case Kind::backspaces:
                writer->backspaces(static_cast<int>(op.length));
                break;
            case Kind::lineFeed:
                for (std::size_t i = 0; i < op.length; ++i) writer->lineFeed();
                break;
            case Kind::sequence:
                writer->sequence(data, op.length);
                break;
            case Kind::callerText:
                writer->callerText(data, op.length);
                break;
        }
    }
    operations.clear();
    bytes.clear();
    buffered = 0;
    lastHigh = 0;
    rewriteArmed = false;
}

std::string TerminalOutput::translatePending() {
    translate();
    writer->endText();
    if (reducing) diffSink.sync();
    midCharacter = false;
    std::string& ready = collect();
    translated.swap(ready);
    ready.clear();
    return translated;
}

void TerminalOutput::writeOut() {
    deferred = false;
    if (empty()) return;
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
