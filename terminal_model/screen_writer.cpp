#include "terminal_model/screen_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string_view>

#include "common/char_class.h"

namespace platform {

namespace {

constexpr unsigned char esc = 0x1B;
constexpr int backspaceLimit = 4;  // longer runs cost more than one cursor sequence

// Printable ASCII is its own glyph in every codeset.
bool isPrintableAscii(unsigned char byte) {
    return byte >= 0x20 && byte < 0x7F;
}

}  // namespace

void ScreenWriter::startAt(int column) {
    startColumn = std::clamp(column, 0, columns - 1);
    forgetLayoutFrom(Position{0, startColumn, false});
    windowed = false;
    away = false;
    sink.restart(position);
}

void ScreenWriter::setScreenRows(int rows, int startRow) {
    screenRows = std::max(rows, 0);
    topRow = -std::clamp(startRow, 0, std::max(screenRows - 1, 0));
    windowed = false;
    away = false;
}

void ScreenWriter::startWindow() {
    endText();
    // At a row's end the cursor has two places: after the row's last glyph (a wrap pending,
    // or the column a double-width character skips), where drawing the line up to its end
    // leaves it, and the next row's start, where moving back over a rest of the line
    // leaves it. The screen shows both rows, or on a single row the next one.
    const Position& p = position;
    int first = p.row, last = p.row;
    if (p.column >= columns || (p.column == columns - 1 && gapAt(p.row)))
        ++last;
    else if (p.column == 0 && p.row > 0)
        --first;
    const int rows = lineRows();
    if (rows < 2) first = last;
    if (first < topRow)
        topRow = first;
    else if (last >= topRow + rows)
        topRow = last - rows + 1;
    sink.raw("\33[H\33[J", Position{topRow, 0, false});
    forgetLayoutFrom(Position{0, startColumn, false});
    away = true;  // the cursor is at the top left corner, not at the line's start
}

// The layout starts again at this place: no gap, half character, blank run or shift of
// the old one carries over.
void ScreenWriter::forgetLayoutFrom(const Position& at) {
    position = at;
    saved = position;
    gaps.clear();
    pendingLead = -1;
    extent = cellOf(position);
    blankStart = -1;
    shiftedLeft = 0;
    rowEnd.row = -1;
    wideStarts.clear();
}

// Whether a glyph at this place is sent. Until the line's first row has scrolled away a
// glyph below the screen scrolls it, as the terminal does; after that, rows outside the
// screen are left alone.
bool ScreenWriter::reach(const Position& at) {
    if (screenRows <= 0 || at.absolute || aside) return true;
    if (!windowed) {
        if (at.row >= topRow + screenRows) {
            topRow = at.row - screenRows + 1;
            windowed = topRow > 0;
        }
        return true;
    }
    if (!onScreen(at.row)) {
        away = true;
        // A wrap left pending on the row above the screen: the next row's start is the
        // same place for what follows, and it is on the screen.
        if (position.column >= columns && onScreen(position.row + 1)) {
            ++position.row;
            position.column = 0;
        }
        return false;
    }
    if (away) {
        const Position after = position;  // the glyph's, which advance() took already
        moveBack(at);
        position = after;
    }
    return true;
}

// Back onto the screen from output that was not sent: the terminal's cursor is elsewhere.
void ScreenWriter::moveBack(const Position& target) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "\33[%d;%dH", target.row - topRow + 1,
                  std::min(target.column, columns - 1) + 1);
    away = false;
    position = target;
    sink.move(buffer, position);
}

void ScreenWriter::catchUp() {
    if (away && windowed && onScreen(position.row) && !position.absolute) moveBack(position);
    if (!atRowEnd() || away) return;
    const Position next{position.row + 1, 0, false};
    // A line taller than the screen keeps its rows where they are: on the bottom row the
    // cursor stays after the glyph. So it does above a bottom row kept for a status row.
    if ((windowed || bottomReserved) && !onScreen(next.row)) return;
    if (extent <= cellOf(next)) {
        // The line ends with the row: a blank beyond it wraps onto the next row as text
        // would, so that terminals that rewrap a resized screen keep both rows one line.
        const int lineEnd = extent;
        put(" ", 1, false);
        extent = lineEnd;
        blankStart = -1;
    }
    moveTo(next);
}

// After a row's last glyph, or in the column a double-width character skipped: what
// follows starts the next row.
bool ScreenWriter::atRowEnd() const {
    const Position& p = position;
    if (p.absolute || p.row < 0) return false;
    return p.column >= columns || (p.column == columns - 1 && gapAt(p.row));
}

ScreenWriter::LineStart ScreenWriter::lineStart(bool rewrapped) const {
    if (rewrapped) return {position.row - startColumn / columns, startColumn % columns};
    // A start column past the new width went with the cut part of its row: the line goes
    // on at the next one.
    if (startColumn < columns) return {position.row, startColumn};
    return {position.row - 1, 0};
}

void ScreenWriter::restartLine(std::string_view moveAndErase, int column) {
    endText();
    position.absolute = true;  // until startAt: the bytes place the cursor by screen rows
    sink.raw(moveAndErase, position);
    startAt(column);
}

// Where the cursor lands when the terminal joins the line's rows and wraps them again at
// the new width, as the terminal wraps text: a double-width character that does not fit
// at a row's end goes to the next row. A column that one skipped in the old rows is kept
// as a blank (GNU screen) or dropped (tmux). What stood before the line on its first row
// is taken as narrow. The column is the width while a wrap is pending.
ScreenPosition ScreenWriter::reflowed(int old, bool keepSkipped) const {
    const int end = position.row * old + std::min(position.column, old);
    int row = 0, column = 0;
    auto place = [&](int width) {
        if (column + width > columns) {
            ++row;
            column = 0;
        }
        column += width;
    };
    for (int cell = 0; cell < end;) {
        if (cell >= startColumn && cell % old == old - 1 && gapAt(cell / old)) {
            if (keepSkipped) place(1);
            ++cell;
            continue;
        }
        const bool wide = cell >= startColumn && cell + 1 < end &&
                          static_cast<std::size_t>(cell) < wideStarts.size() && wideStarts[cell];
        place(wide ? 2 : 1);
        cell += wide ? 2 : 1;
    }
    return Position{row, column, false};
}

bool ScreenWriter::rewrap(int count, int reportedColumn) {
    const int old = columns;
    setColumns(count);
    if (position.absolute || position.row < 0 || columns == old) return false;
    // The way of rewrapping whose cursor column is the reported one, or within a column or
    // two of it (GNU screen may leave its cursor a cell off the text it rewrapped).
    constexpr int tolerance = 2;
    int best = tolerance + 1;
    for (const bool keepSkipped : {false, true}) {
        if (keepSkipped && gaps.empty()) break;  // the same rows
        Position p = reflowed(old, keepSkipped);
        if (p.column >= columns && reportedColumn == 0) {
            ++p.row;  // the wrap taken
            p.column = 0;
        } else if (p.column == 0 && p.row > 0 && reportedColumn == columns - 1) {
            --p.row;  // the wrap still pending at the end of the row
            p.column = columns;
        }
        const int off = std::abs(std::min(p.column, columns - 1) - reportedColumn);
        if (off >= best) continue;
        best = off;
        position = p;
    }
    if (best > tolerance) return false;
    saved = position;
    gaps.clear();
    wideStarts.clear();
    rowEnd.row = -1;
    extent = cellOf(position);  // what stood behind the cursor is not followed into new rows
    blankStart = -1;
    shiftedLeft = 0;
    return true;
}

ScreenPosition ScreenWriter::advance(int width) {
    Position& p = position;
    const int gapsBefore = static_cast<int>(gaps.size());
    if (p.column >= columns) {
        ++p.row;
        p.column = 0;
    }
    const bool lines = !p.absolute && !aside;  // the line's own rows
    if (width == 2 && p.column == columns - 1) {
        // The terminal moves a double-width character that does not fit to the next row.
        if (lines) gaps.insert(p.row);
        ++p.row;
        p.column = 0;
    }
    if (p.column + width >= columns && lines) gaps.erase(p.row);
    shiftedLeft += gapsBefore - static_cast<int>(gaps.size());
    const Position start = p;
    p.column = std::min(p.column + width, columns);
    return start;
}

void ScreenWriter::put(std::string_view bytes, int width, bool callers) {
    // Moved back to a double-width character that the terminal put on the next row: a
    // narrow glyph written in its place fits into the blank it left instead.
    if (width == 1 && position.column == 0 && !position.absolute && !aside &&
        gapAt(position.row - 1))
        moveTo(Position{position.row - 1, columns - 1, false});
    if (width == 2 && position.column == columns - 1 && !position.absolute && reach(position)) {
        // The terminal leaves the column it skips as it was: blanked first, nothing of an
        // earlier picture stays in it.
        const Position after{position.row, columns, false};
        rowEnd = RowEnd{position.row, 1, callers, " "};
        if (callers)
            sink.raw(" ", after);
        else
            sink.glyph(position, " ", 1, after);
    }
    const Position at = advance(width);
    if (!at.absolute && !aside) noteCells(at, bytes);
    if (!at.absolute && !aside && at.row >= 0) noteWidth(cellOf(at), width);
    if (!at.absolute && !aside && at.column + width >= columns)
        rowEnd = RowEnd{at.row, width, callers, std::string(bytes)};
    if (!reach(at)) return;
    if (callers)
        sink.raw(bytes, position);
    else
        sink.glyph(at, bytes, width, position);
}

void ScreenWriter::noteWidth(int cell, int width) {
    const auto at = static_cast<std::size_t>(cell);
    if (width == 2) {
        if (at + 2 > wideStarts.size()) wideStarts.resize(at + 2);
        wideStarts[at] = true;
        wideStarts[at + 1] = false;
    } else if (at < wideStarts.size()) {
        wideStarts[at] = false;
    }
}

void ScreenWriter::noteCells(const Position& at, std::string_view bytes) {
    extent = std::max(extent, cellOf(position));
    if (bytes != " ")
        blankStart = -1;
    else if (blankStart < 0)
        blankStart = cellOf(at);
}

// At the end of a run of text: the backspaces that bring the cursor back, or the write-out
// (where a stream that sends only changes may have folded those backspaces away). A run that
// moved the layout left leaves the old layout's last cells behind it: they are blanked
// when they are no more than the cells it moved, as after a redraw of the rest of the
// line. Blanks that end the run where the line's cells end are no part of it.
void ScreenWriter::endRun() {
    int moved = shiftedLeft;
    shiftedLeft = 0;
    if (position.absolute || position.row < 0) {
        blankStart = -1;
        return;
    }
    const int end = cellOf(position);
    if (moved > 0 && blankStart >= 0) {
        // Blanks over what a deletion left: columns skipped beyond them are the old
        // layout's, whose cells moved left as well.
        const auto beyond = gaps.lower_bound(position.row);
        moved += static_cast<int>(std::distance(beyond, gaps.end()));
        gaps.erase(beyond, gaps.end());
    }
    if (moved > 0 && end < extent && extent <= end + moved) {
        const Position back = position;
        while (cellOf(position) < extent) put(" ", 1, false);
        extent = blankStart;  // the blanks reach the old end now
        moveTo(back);
    } else if (blankStart >= 0 && cellOf(position) >= extent) {
        extent = blankStart;
    }
    blankStart = -1;
    shiftedLeft = 0;
}

// At the start of the row after a line that ends with the row above (known by the glyph
// that ends it).
bool ScreenWriter::belowLineEnd() const {
    const Position& p = position;
    return !p.absolute && p.column == 0 && p.row > 0 && rowEnd.row == p.row - 1 &&
           extent <= cellOf(p);
}

int ScreenWriter::rowsBelowCursor() const {
    if (belowLineEnd()) return -1;
    if (position.absolute || position.row < 0 || extent <= 0) return 0;
    int below = (extent - 1) / columns - position.row;
    if (screenRows > 0) below = std::min(below, topRow + lineRows() - 1 - position.row);
    return std::max(below, 0);
}

void ScreenWriter::placeholder() {
    const char mark = OutputEncoder::placeholder;
    put(std::string_view(&mark, 1), 1, false);
}

void ScreenWriter::glyph(const unsigned char* sjis, int length, bool callers) {
    scratch.clear();
    const int drawn = callers ? encoder.characterOrControl(sjis, length, scratch)
                              : encoder.character(sjis, length, scratch);
    if (drawn >= length) return put(scratch, length, callers);
    // A narrow glyph and its padding wrap like single columns: no gap at a row's end.
    const std::string_view all(scratch);
    const std::size_t fill = all.size() - static_cast<std::size_t>(length - drawn);
    put(all.substr(0, fill), drawn, callers);
    for (std::size_t i = fill; i < all.size(); ++i) put(all.substr(i, 1), 1, callers);
}

void ScreenWriter::text(unsigned char byte) {
    if (pendingLead >= 0) {
        int lead = pendingLead;
        pendingLead = -1;
        if (isSjisTrailByte(byte)) {
            unsigned char pair[2] = {static_cast<unsigned char>(lead), byte};
            glyph(pair, 2, false);
            return;
        }
        placeholder();  // a lead byte without its trail
    }
    if (isPrintableAscii(byte)) {
        const char ascii = static_cast<char>(byte);
        return put(std::string_view(&ascii, 1), 1, false);
    }
    if (isSjisLeadByte(byte)) {
        pendingLead = byte;
        return;
    }
    glyph(&byte, 1, false);
}

void ScreenWriter::text(const char* bytes, std::size_t length) {
    for (std::size_t i = 0; i < length;) {
        const std::size_t skipped = belowScreen(bytes + i, length - i);
        if (skipped > 0) {
            i += skipped;
            continue;
        }
        const std::size_t run = asciiRun(bytes + i, length - i);
        if (run > 0) {
            i += run;
            continue;
        }
        text(static_cast<unsigned char>(bytes[i]));
        ++i;
    }
}

// Printable ASCII on the line's rows shown, up to the end of the cursor's row: glyphs of
// one column each that need nothing decided glyph by glyph (a listing's rows cost a few
// operations a row instead of several a byte). The layout follows as put() would for each.
// Returns how many bytes were taken so.
std::size_t ScreenWriter::asciiRun(const char* bytes, std::size_t length) {
    Position& p = position;
    if (pendingLead >= 0 || p.absolute || aside || p.row < 0 || p.column >= columns) return 0;
    if (p.column == 0 && gapAt(p.row - 1)) return 0;  // put() moves back into the gap
    // What reach() decides for the first glyph holds for the others on its row.
    if (screenRows > 0 && (windowed ? away || !onScreen(p.row) : p.row >= topRow + screenRows))
        return 0;
    const auto room = static_cast<std::size_t>(columns - p.column);
    std::size_t count = 0;
    while (count < length && count < room &&
           isPrintableAscii(static_cast<unsigned char>(bytes[count])))
        ++count;
    if (count < 2) return 0;
    const Position at = p;
    p.column += static_cast<int>(count);  // the width: a wrap pending
    if (p.column >= columns) {
        // The row's last column filled: no column of it is skipped, as advance() has it.
        shiftedLeft += static_cast<int>(gaps.erase(p.row));
        rowEnd = RowEnd{p.row, 1, false, std::string(1, bytes[count - 1])};
    }
    noteNarrowRun(cellOf(at), bytes, count);
    sink.glyphs(at, std::string_view(bytes, count), p);
    return count;
}

// As noteCells and noteWidth glyph by glyph, for count single-column glyphs from a cell:
// where the cells written end, where the run of blanks written last begins, no double-width
// start among them.
void ScreenWriter::noteNarrowRun(int start, const char* bytes, std::size_t count) {
    const int end = start + static_cast<int>(count);
    if (static_cast<std::size_t>(start) < wideStarts.size())
        std::fill(wideStarts.begin() + start,
                  wideStarts.begin() + std::min<std::size_t>(end, wideStarts.size()), false);
    std::size_t blanks = 0;
    while (blanks < count && bytes[count - 1 - blanks] == ' ') ++blanks;
    if (blanks == 0)
        blankStart = -1;
    else if (blanks < count)
        blankStart = end - static_cast<int>(blanks);
    else if (blankStart < 0)
        blankStart = start;
    extent = std::max(extent, end);
}

// Single-byte characters of a line taller than the screen, below its bottom row, where
// nothing is sent: the layout moves on by one column each, as glyph by glyph, without
// encoding them (the rest of a long line drawn again after each key costs the rows on
// the screen, not the line's length). Returns how many bytes were taken so.
std::size_t ScreenWriter::belowScreen(const char* bytes, std::size_t length) {
    Position& p = position;
    if (!windowed || pendingLead >= 0 || p.absolute || p.row < 0) return 0;
    const int next = p.column >= columns ? p.row + 1 : p.row;  // the next glyph's row
    if (next < topRow + lineRows() || (p.column == 0 && gapAt(p.row - 1))) return 0;
    std::size_t count = 0;
    while (count < length && !isSjisLeadByte(static_cast<unsigned char>(bytes[count]))) ++count;
    if (count == 0) return 0;
    const int start = next * columns + (p.column >= columns ? 0 : p.column);
    const int end = start + static_cast<int>(count);
    // Rows whose last column these cells fill lose their skipped column, as advance() does.
    const int firstFilled = start / columns;  // the rows whose last cell is in [start, end)
    const int lastFilled = end / columns - 1;
    if (firstFilled <= lastFilled) {
        const auto from = gaps.lower_bound(firstFilled), to = gaps.upper_bound(lastFilled);
        shiftedLeft += static_cast<int>(std::distance(from, to));
        gaps.erase(from, to);
        const int cell = lastFilled * columns + columns - 1;
        scratch.clear();
        encoder.character(reinterpret_cast<const unsigned char*>(bytes) + (cell - start), 1,
                          scratch);
        rowEnd = RowEnd{lastFilled, 1, false, scratch};
    }
    noteNarrowRun(start, bytes, count);
    p.row = (end - 1) / columns;
    p.column = (end - 1) % columns + 1;
    away = true;
    return count;
}

void ScreenWriter::endText() {
    if (pendingLead < 0) return;
    pendingLead = -1;
    placeholder();
}

void ScreenWriter::backspaces(int count) {
    endText();
    endRun();
    if (count <= 0) return;
    Position target = position;
    if (target.absolute) {
        target.column = std::max(0, target.column - count);
    } else {
        // Back by position, over the cells of the rows above, less the columns that
        // double-width characters skipped there (a cursor never lands in one): the cost
        // is the skipped columns crossed, not the rows.
        long cell = static_cast<long>(cellOf(target)) - count;
        for (auto gap = gaps.lower_bound(target.row); gap != gaps.begin();) {
            --gap;
            if (static_cast<long>(*gap) * columns + columns - 1 < cell) break;
            --cell;
        }
        const long row = cell >= 0 ? cell / columns : -((-cell + columns - 1) / columns);
        target.row = static_cast<int>(row);
        target.column = static_cast<int>(cell - row * columns);
    }
    moveTo(target);
}

void ScreenWriter::moveTo(const Position& target) {
    if (windowed && !target.absolute && !position.absolute) {
        if (!onScreen(target.row)) {
            position = target;
            away = true;
            return;
        }
        if (away) return moveBack(target);
    }
    std::string& out = moveBytes;
    out.clear();
    int back = position.column - target.column;
    if (target.row == position.row && position.column < columns && back >= 0 &&
        back <= backspaceLimit) {
        out.append(back, '\b');
    } else {
        char buffer[32];
        if (position.row > target.row) {
            std::snprintf(buffer, sizeof buffer, "\33[%dA", position.row - target.row);
            out += buffer;
        } else if (position.row < target.row) {
            std::snprintf(buffer, sizeof buffer, "\33[%dB", target.row - position.row);
            out += buffer;
        }
        std::snprintf(buffer, sizeof buffer, "\33[%dG", target.column + 1);
        out += buffer;
    }
    position = target;
    sink.move(out, position);
}

void ScreenWriter::lineFeed() {
    endText();
    // At the start of the row below a line that ends with its row (the last character
    // deleted from there): the line feed goes from the line's end, as after the last
    // glyph, so that nothing is left empty between the line and what follows.
    if (belowLineEnd() && (!windowed || onScreen(rowEnd.row))) {
        const RowEnd last = rowEnd;
        moveTo(Position{last.row, columns - last.width, false});
        put(last.bytes, last.width, last.callers);
    }
    control('\n');
    sink.raw("\n", position);
}

void ScreenWriter::clearScreen() {
    endText();
    position = Position{0, 0, true};
    sink.raw("\33[H\33[2J", position);
    startAt(0);
    setScreenRows(screenRows, 0);
}

void ScreenWriter::control(unsigned char byte) {
    Position& p = position;
    switch (byte) {
        case '\n':  // output processing adds the carriage return
            if (p.absolute) {
                ++p.row;
                p.column = 0;
            } else {
                const int next = p.row - topRow + 1;
                startAt(0);
                if (screenRows > 0) setScreenRows(screenRows, next);
            }
            break;
        case '\r':
            p.column = 0;
            break;
        case '\b':
            p.column = p.column >= columns ? columns - 2 : std::max(0, p.column - 1);
            break;
        case '\t':
            p.column = std::min(columns - 1, (std::min(p.column, columns - 1) / 8 + 1) * 8);
            break;
        default:
            break;
    }
}

void ScreenWriter::applyCsi(int final, const int* params, int count) {
    Position& p = position;
    int first = count > 0 && params[0] > 0 ? params[0] : 1;
    int second = count > 1 && params[1] > 0 ? params[1] : 1;
    int column = std::min(p.column, columns - 1);
    switch (final) {
        case 's':
            saved = p;
            break;
        case 'u':
            p = saved;
            break;
        case 'H':
        case 'f':
            p.absolute = true;
            p.row = first - 1;
            p.column = std::min(second - 1, columns - 1);
            break;
        case 'G':
        case '`':
            p.column = std::min(first - 1, columns - 1);
            break;
        case 'A':
            p.row -= first;
            p.column = column;
            break;
        case 'B':
            p.row += first;
            p.column = column;
            break;
        case 'C':
            p.column = std::min(column + first, columns - 1);
            break;
        case 'D':
            p.column = std::max(column - first, 0);
            break;
        case 'E':
        case 'F':
            p.row += final == 'E' ? first : -first;
            p.column = 0;
            break;
        default:
            break;
    }
}

// Follows one escape sequence starting at bytes[0] (ESC) and returns its length.
std::size_t ScreenWriter::escapeSequence(const char* bytes, std::size_t length) {
    if (length < 2) return length;
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    unsigned char kind = at(1);
    if (kind == '[') {
        int params[8] = {};
        int count = 0;
        bool privateMarker = false;
        for (std::size_t i = 2; i < length; ++i) {
            unsigned char b = at(i);
            if (b >= '0' && b <= '9') {
                if (count == 0) count = 1;
                if (params[count - 1] < 10000)
                    params[count - 1] = params[count - 1] * 10 + (b - '0');
            } else if (b == ';') {
                if (count == 0) count = 1;
                if (count < 8) ++count;
            } else if (b >= 0x3C && b <= 0x3F) {
                privateMarker = true;
            } else if (b >= 0x40 && b <= 0x7E) {
                if (!privateMarker) applyCsi(b, params, count);
                return i + 1;
            } else if (b < 0x20 || b > 0x7E) {
                return i;  // broken: the byte is read on its own
            }
        }
        return length;
    }
    if (kind == ']' || kind == 'P' || kind == '_' || kind == '^') {
        // A string: up to BEL or ESC backslash.
        for (std::size_t i = 2; i < length; ++i) {
            if (at(i) == 7) return i + 1;
            if (at(i) == esc && i + 1 < length && at(i + 1) == '\\') return i + 2;
        }
        return length;
    }
    if (kind == '7') saved = position;
    if (kind == '8') position = saved;
    std::size_t i = 1;
    while (i < length && at(i) >= 0x20 && at(i) <= 0x2F) ++i;  // intermediates
    return std::min(i + 1, length);
}

void ScreenWriter::sequence(const char* bytes, std::size_t length) {
    endText();
    for (std::size_t i = 0; i < length;) {
        auto b = static_cast<unsigned char>(bytes[i]);
        std::string_view one(bytes + i, 1);
        if (b == esc) {
            const std::size_t n = std::max<std::size_t>(1, escapeSequence(bytes + i, length - i));
            one = std::string_view(bytes + i, n);
            // Save and restore as DECSC and DECRC, which every terminal knows (libvterm
            // and xterm with margins lack the CSI s / CSI u forms).
            if (one == "\33[s")
                one = "\0337";
            else if (one == "\33[u")
                one = "\0338";
            i += n;
        } else {
            if (b < 0x20)
                control(b);
            else
                advance(1);
            ++i;
        }
        sink.raw(one, position);
        if (one == "\0337") savedMark = markNow;
        if (one == "\0338") {
            markNow = savedMark;
            sink.markRestored(markNow, true);
        }
    }
}

void ScreenWriter::saveCursor() {
    endText();
    saved = position;
    savedMark = markNow;
    asideSaved = screenRows > 0 && !windowed && !position.absolute && position.row >= 0;
    if (asideSaved)
        sink.move("\0337", position);
    else
        sink.raw("\0337", position);
}

void ScreenWriter::rowStart(int row) {
    endText();
    char bytes[24];
    std::snprintf(bytes, sizeof bytes, "\33[%dH", row);
    const Position target{row - 1 + topRow, 0, false};
    if (asideSaved && !aside && target.row >= 0 && row >= 1 && row <= screenRows) {
        aside = true;
        position = target;
        sink.rowStart(bytes, position);
        return;
    }
    if (asideSaved && !aside) {
        // Not a row the line's rows reach: the save is sent after all, from the same place.
        asideSaved = false;
        sink.raw("\0337", position);
    }
    position = Position{row - 1, 0, true};
    sink.raw(bytes, position);
}

void ScreenWriter::eraseToRowEnd() {
    endText();
    if (aside)
        sink.eraseToRowEnd("\33[K", position);
    else
        sink.raw("\33[K", position);
}

void ScreenWriter::restoreCursor() {
    endText();
    position = saved;
    const bool followed = asideSaved;
    asideSaved = aside = false;
    if (followed)
        sink.move("\0338", position);
    else
        sink.raw("\0338", position);
    markNow = savedMark;
    sink.markRestored(markNow, !followed);
}

void ScreenWriter::mark(TextMark from, TextMark to) {
    endText();
    markNow = to;
    sink.mark(markSequence(from, to), to, position);
}

void ScreenWriter::callerText(const char* bytes, std::size_t length) {
    endText();
    for (std::size_t i = 0; i < length;) {
        auto b = static_cast<unsigned char>(bytes[i]);
        if (b == esc) {
            std::size_t n = std::max<std::size_t>(1, escapeSequence(bytes + i, length - i));
            sink.raw(std::string_view(bytes + i, n), position);
            i += n;
        } else if (b < 0x20 || b == 0x7F) {
            control(b);
            sink.raw(std::string_view(bytes + i, 1), position);
            ++i;
        } else if (isSjisLeadByte(b) && i + 1 < length &&
                   isSjisTrailByte(static_cast<unsigned char>(bytes[i + 1]))) {
            glyph(reinterpret_cast<const unsigned char*>(bytes + i), 2, true);
            i += 2;
        } else if (isSjisLeadByte(b)) {
            const char mark = OutputEncoder::placeholder;  // a lead byte without its trail
            put(std::string_view(&mark, 1), 1, true);
            ++i;
        } else {
            glyph(&b, 1, true);
            ++i;
        }
    }
}

}  // namespace platform
