#include "platform/terminal/terminal_output.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/char_class.h"
#include "platform/terminal/fatal_signals.h"
#include "terminal_model/char_width.h"
#include "terminal_model/screen_sink.h"

namespace platform {

namespace {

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
    writer->setScreenRows(0, 0);  // until setRows says where the line starts
}

void TerminalOutput::setColumns(int columns) {
    writeOut();
    writer->setColumns(columns);
    diffSink.setColumns(writer->columnCount());
}

void TerminalOutput::setRows(int rows, int startRow) {
    writeOut();
    screenRows = std::max(rows, 0);
    writer->setScreenRows(screenRows, startRow);
}

// Only a line that may reach past the screen's bottom is followed before the write-out
// (the kept operations stay as they are for every other line).
bool TerminalOutput::cursorOffScreen() {
    if (!writer->mayLeaveScreen(bytes.size())) return false;
    translate();
    return writer->cursorOffScreen();
}

void TerminalOutput::startWindow() {
    translate();
    writer->startWindow();
}

// Taken in the order of the output around it.
void TerminalOutput::reserveBottomRow(bool reserved) {
    if (reserved == bottomReserved) return;
    translate();
    writer->reserveBottomRow(reserved);
    bottomReserved = reserved;
}

bool TerminalOutput::showsWindow() {
    translate();
    return writer->showsWindow();
}

bool TerminalOutput::lineOnBottomRow() {
    translate();
    return writer->lineOnBottomRow();
}

void TerminalOutput::resize(int columns, int reportedColumn, int reportedRow, int rows) {
    writeOut();
    screenRows = std::max(rows, 0);
    setHeight(screenRows);
    writer->setScreenRows(0, 0);  // until the line is drawn again where the terminal says
    // tmux reports one column past the last while it waits to wrap, xterm the last one.
    if (reportedColumn >= columns) reportedColumn = columns - 1;
    const bool rewrapped = reportedColumn >= 0 && writer->rewrap(columns, reportedColumn);
    if (rewrapped) {
        diffSink.setColumns(writer->columnCount());
        diffSink.restart(writer->place());
    } else {
        setColumns(columns);
    }
    resizedCursorRow = writer->place().absolute ? 0 : std::max(reportedRow, 0);
    resizedStart = writer->lineStart(rewrapped);
}

bool TerminalOutput::moveToLineStart() {
    if (resizedCursorRow == 0) return false;
    writeOut();
    char sequence[48];
    int column = resizedStart.column;
    int row = 0;  // 0-based, where the line starts
    if (resizedStart.rowsAbove < 0) {
        // The line goes on below the cursor's row, which may be the bottom one.
        std::snprintf(sequence, sizeof sequence, "\33[%dH\r\n\33[J", resizedCursorRow);
        column = 0;
        row = resizedCursorRow;
    } else {
        row = resizedCursorRow - resizedStart.rowsAbove;
        // The start went above the top row (into the terminal's history): everything shown
        // above the cursor is the line's. The erase from the top left corner pushes the
        // screen into the history first (tmux's scroll-on-clear), with the line's first
        // rows there, so that they do not come back into view as part of a copy.
        const bool intoHistory = row < 1;
        if (intoHistory) {
            row = 1;
            column = 0;
        }
        if (row == 1 && column == 0 && !intoHistory) {
            // The line starts exactly at the top: the rows above it in the history are
            // output before it, and the screen is the line alone: no copy of it goes there.
            std::snprintf(sequence, sizeof sequence, "\33[2;1H\33[J\33[1;1H\33[K");
        } else if (intoHistory && screenRows > 1) {
            // The bottom row (a status row, drawn again after) is erased before it goes
            // into the history with the rest, so that it does not come back from there.
            std::snprintf(sequence, sizeof sequence, "\33[%d;1H\33[2K\33[1;1H\33[J", screenRows);
        } else {
            std::snprintf(sequence, sizeof sequence, "\33[%d;%dH\33[J", row, column + 1);
        }
        --row;
    }
    resizedCursorRow = 0;
    writer->restartLine(sequence, column);
    if (screenRows > 0) writer->setScreenRows(screenRows, row);
    return true;
}

void TerminalOutput::add(Kind kind, const char* data, std::size_t length) {
    if (!operations.empty() && operations.back().kind == kind && kind != Kind::callerText &&
        kind != Kind::sequence) {
        operations.back().length += length;
    } else {
        operations.push_back({kind, bytes.size(), length});
    }
    lastIsText = kind == Kind::text;
    if (data) bytes.append(data, length);
    buffered += length;
}

// A redraw of the rest of the line calls this once per byte: the overwrite is kept short,
// the rest is out of line.
void TerminalOutput::putText(int byte) {
    const auto b = static_cast<unsigned char>(byte & 0xFF);
    if (overwriting && b < 0x80) {
        const std::size_t at = overwriteAt;
        bytes[at] = static_cast<char>(b);
        overwriteAt = at + 1;
        if (at + 1 == bytes.size()) overwriting = false;  // all covered
        return;
    }
    // An ASCII byte after text, far from a full buffer: one more byte of that text (it
    // ends any character a lead byte began).
    if (b < 0x80 && !overwriting && lastIsText && buffered + 1 < foldLimit) {
        bytes.push_back(static_cast<char>(b));
        ++operations.back().length;
        ++buffered;
        midCharacter = false;
        if (!reducing && buffered >= limit) writeOutWhenFull();
        return;
    }
    appendText(b);
}

void TerminalOutput::appendText(unsigned char b) {
    settleOverwrite();
    if (!operations.empty() && operations.back().kind == Kind::text) {
        bytes.push_back(static_cast<char>(b));
        ++operations.back().length;
        ++buffered;
    } else {
        const char c = static_cast<char>(b);
        add(Kind::text, &c, 1);
    }
    if (b >= 0x80) lastHigh = bytes.size();
    midCharacter = !midCharacter && isSjisLeadByte(b);
    if (buffered >= (reducing ? foldLimit : limit)) writeOutWhenFull();
}

void TerminalOutput::putBackspaces(int n) {
    if (n <= 0) return;
    settleOverwrite();
    midCharacter = false;
    if (canOverwrite(static_cast<std::size_t>(n))) {
        overwriting = true;
        overwriteAt = overwriteStart = bytes.size() - static_cast<std::size_t>(n);
        return;
    }
    add(Kind::backspaces, nullptr, static_cast<std::size_t>(n));
    writeOutWhenFull();
}

// Back over the ASCII end of the last text, with an ASCII byte before the place: each of
// those bytes is one glyph in one column and the place is a character boundary, so ASCII
// text written from there may take the old text's place in the kept bytes, as it takes
// the old glyphs' place on the screen. The plain stream keeps every operation.
bool TerminalOutput::canOverwrite(std::size_t back) const {
    if (!reducing || operations.empty() || operations.back().kind != Kind::text) return false;
    const Operation& last = operations.back();
    return back < last.length && lastHigh < bytes.size() - back;
}

// Text written over the old one stopped short: the cursor stands within the old text.
// The new part is drawn again from the place moved back to, so that the cursor ends as
// drawing leaves it (with a wrap pending at the end of a row, where backspaces would not).
void TerminalOutput::settleOverwrite() {
    if (!overwriting) return;
    overwriting = false;
    add(Kind::backspaces, nullptr, bytes.size() - overwriteStart);
    if (overwriteAt == overwriteStart) return;
    const std::size_t from = overwriteStart, count = overwriteAt - overwriteStart;
    operations.push_back({Kind::text, bytes.size(), count});
    lastIsText = true;
    bytes.append(bytes, from, count);
    buffered += count;
}

void TerminalOutput::putLineFeed() {
    settleOverwrite();
    add(Kind::lineFeed, nullptr, 1);
    midCharacter = false;
    if (lineBuffered)
        flush();
    else
        writeOutWhenFull();
}

void TerminalOutput::putSequence(const char* seq) {
    settleOverwrite();
    add(Kind::sequence, seq, std::strlen(seq));
    midCharacter = false;
    writeOutWhenFull();
}

void TerminalOutput::writeText(const char* text) {
    settleOverwrite();
    add(Kind::callerText, text, std::strlen(text));
    midCharacter = false;
    writeOutWhenFull();
}

// An operation of its own, never joined to the one before.
void TerminalOutput::addStep(Kind kind, int value) {
    settleOverwrite();
    operations.push_back({kind, bytes.size(), static_cast<std::size_t>(value)});
    lastIsText = false;
    ++buffered;
    midCharacter = false;
    writeOutWhenFull();
}

void TerminalOutput::clearScreen() {
    settleOverwrite();
    add(Kind::clearScreen, nullptr, 1);
    midCharacter = false;
    writeOutWhenFull();
}

void TerminalOutput::flush() {
    if (holds > 0)
        heldBack = true;
    else if (inputPending && inputPending())
        deferred = true;  // a paste: the screen is brought up to date before the next wait
    else
        writeOut();
}

void TerminalOutput::releaseWrites() {
    if (holds == 0 || --holds > 0) return;
    if (!heldBack) return;
    heldBack = false;
    flush();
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
    if (holds > 0) {
        // Folded all the same, so that what is kept stays bounded; written at the release.
        if (reducing && buffered >= foldLimit) translate();
        if ((reducing ? collect().size() : buffered) >= limit) heldBack = true;
        return;
    }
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
    settleOverwrite();
    for (const Operation& op : operations) {
        const char* data = bytes.data() + op.begin;
        switch (op.kind) {
            case Kind::text:
                writer->text(data, op.length);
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
            case Kind::clearScreen:
                for (std::size_t i = 0; i < op.length; ++i) writer->clearScreen();
                break;
            case Kind::saveCursor:
                writer->saveCursor();
                break;
            case Kind::rowStart:
                writer->rowStart(static_cast<int>(op.length));
                break;
            case Kind::eraseToRowEnd:
                writer->eraseToRowEnd();
                break;
            case Kind::restoreCursor:
                writer->restoreCursor();
                break;
            case Kind::mark:
                writer->mark(static_cast<TextMark>(op.length / 4), static_cast<TextMark>(op.length % 4));
                break;
        }
    }
    if (!operations.empty()) translatedUnsent = true;
    operations.clear();
    lastIsText = false;
    bytes.clear();
    buffered = 0;
    lastHigh = 0;
}

std::string TerminalOutput::translatePending() {
    translate();
    translatedUnsent = false;
    writer->endText();
    writer->endRun();
    writer->catchUp();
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
    noteRowsBelowCursor(writer->rowsBelowCursor());
}

void TerminalOutput::writeNow() {
    if (holds == 0) writeOut();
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
