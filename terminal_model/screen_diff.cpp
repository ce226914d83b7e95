#include "terminal_model/screen_diff.h"

#include <algorithm>
#include <cstdio>

namespace platform {

namespace {

constexpr int shortHop = 4;  // up to this many backspaces cost less than a sequence
constexpr int unknownColumn = -1;

void appendCsi(std::string& out, int count, char final) {
    char buffer[24];
    if (count == 1 && final != 'G')
        std::snprintf(buffer, sizeof buffer, "\33[%c", final);
    else
        std::snprintf(buffer, sizeof buffer, "\33[%d%c", count, final);
    out += buffer;
}

}  // namespace

void ScreenDiff::setColumns(int count) {
    columns = count < 2 ? 2 : count;
    forget();
}

ScreenDiff::Row& ScreenDiff::row(int index) {
    if (index >= static_cast<int>(rows.size())) rows.resize(index + 1);
    Row& r = rows[index];
    if (static_cast<int>(r.target.size()) != columns) {
        r.shown.assign(columns, Cell{});
        r.target.assign(columns, Cell{});
    }
    return r;
}

// Puts a glyph into a picture as the terminal would: the other half of a double-width
// character partly covered is broken.
void ScreenDiff::put(std::vector<Cell>& cells, int column, std::string_view bytes, int width,
                     TextMark mark) {
    const int last = column + width - 1;
    if (cells[column].kind == Cell::wideRight) cells[column - 1].kind = Cell::brokenLeft;
    if (cells[last].kind == Cell::wideLeft && last + 1 < columns)
        cells[last + 1].kind = Cell::brokenRight;
    Cell glyph;
    glyph.kind = width == 2 ? Cell::wideLeft : Cell::narrow;
    glyph.mark = mark;
    glyph.length = static_cast<std::uint8_t>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), glyph.bytes);
    cells[column] = glyph;
    if (width == 2) {
        glyph.kind = Cell::wideRight;
        cells[column + 1] = glyph;
    }
}

void ScreenDiff::glyph(const ScreenPosition& at, std::string_view bytes, int width,
                       const ScreenPosition& after) {
    if (!tracked(at) || !tracked(plain) || bytes.size() > Cell::room || width < 1 || width > 2 ||
        at.column + width > columns)
        return raw(bytes, after);
    Row& r = row(at.row);
    put(r.target, at.column, bytes, width, plainMark);
    if (!inAside) r.lineTouched = true;
    firstDirty = lastDirty < 0 ? at.row : std::min(firstDirty, at.row);
    lastDirty = std::max(lastDirty, at.row);
    plain = after;
    // Rows changed by far more than the screen holds (a long paste): what scrolled away
    // goes out now, so that its pictures can go.
    if (kept > 0 && lastDirty - firstDirty >= 2 * kept) sync();
}

// The first glyph as glyph() takes it (a long paste may have its rows sent there); the
// others are on the same row, so nothing else is decided for them.
void ScreenDiff::glyphs(const ScreenPosition& at, std::string_view bytes,
                        const ScreenPosition& after) {
    if (bytes.empty()) return;
    ScreenPosition next = at;
    ++next.column;
    glyph(at, bytes.substr(0, 1), 1, bytes.size() == 1 ? after : next);
    if (bytes.size() == 1) return;
    if (!tracked(next) || !tracked(plain) ||
        next.column + static_cast<int>(bytes.size()) - 1 > columns)
        return ScreenSink::glyphs(next, bytes.substr(1), after);
    Row& r = row(at.row);
    for (std::size_t i = 1; i < bytes.size(); ++i)
        put(r.target, at.column + static_cast<int>(i), bytes.substr(i, 1), 1, plainMark);
    if (!inAside) r.lineTouched = true;
    firstDirty = lastDirty < 0 ? at.row : std::min(firstDirty, at.row);
    lastDirty = std::max(lastDirty, at.row);
    plain = after;
}

void ScreenDiff::move(std::string_view bytes, const ScreenPosition& after) {
    if (!tracked(after) || !tracked(plain)) return raw(bytes, after);
    plain = after;
}

void ScreenDiff::mark(std::string_view bytes, TextMark mark, const ScreenPosition& after) {
    if (!tracked(after) || !tracked(plain)) {
        raw(bytes, after);
        realMark = plainMark = mark;
        realMarkKnown = true;
        return;
    }
    plainMark = mark;
    plain = after;
}

void ScreenDiff::markRestored(TextMark mark, bool sent) {
    plainMark = mark;
    inAside = false;
    if (sent) {
        realMark = mark;
        realMarkKnown = true;
    }
}

void ScreenDiff::rowStart(std::string_view bytes, const ScreenPosition& after) {
    if (!tracked(after) || !tracked(plain)) return raw(bytes, after);
    asideRow = after.row;
    asideMove.assign(bytes);
    inAside = true;
    plain = after;
}

void ScreenDiff::eraseToRowEnd(std::string_view bytes, const ScreenPosition& at) {
    if (!tracked(at) || !tracked(plain) || at.column >= columns) return raw(bytes, at);
    Row& r = row(at.row);
    for (int c = at.column; c < columns; ++c) put(r.target, c, " ", 1, TextMark::none);
    for (int c = at.column; c < columns; ++c) r.target[c].kind = Cell::erased;
    firstDirty = lastDirty < 0 ? at.row : std::min(firstDirty, at.row);
    lastDirty = std::max(lastDirty, at.row);
    plain = at;
}

void ScreenDiff::raw(std::string_view bytes, const ScreenPosition& after) {
    sync();
    out.append(bytes);
    real = plain = after;
    if (tracked(real)) deepest = std::max(deepest, real.row);
    // A sequence of the caller's may have set other marks (or none): the next mark is sent.
    if (bytes.find('m') != std::string_view::npos && bytes.find("\33[") != std::string_view::npos) {
        realMarkKnown = false;
        rawMark = plainMark;
    }
    forget();
}

void ScreenDiff::restart(const ScreenPosition& at) {
    sync();
    real = plain = at;
    deepest = std::max(at.row, 0);
    forget();
}

void ScreenDiff::forget() {
    rows.clear();
    dropped = 0;
    asideRow = -1;
    inAside = false;
    firstDirty = 0;
    lastDirty = -1;
}

void ScreenDiff::sync() {
    if (!tracked(real) || !tracked(plain)) return;  // nothing was put off meanwhile
    for (int r = firstDirty; r <= lastDirty; ++r) syncRow(r);
    firstDirty = 0;
    lastDirty = -1;
    cursorToPlain();
    setMark(plainMark);
    dropScrolledRows();
}

// Rows a screen's height above the lowest one the terminal has shown have scrolled off
// it: their pictures go (a row without one is taken as unknown, and sent whole).
void ScreenDiff::dropScrolledRows() {
    if (kept <= 0) return;
    const int below = std::min(deepest - kept, static_cast<int>(rows.size()));
    for (; dropped < below; ++dropped) {
        std::vector<Cell>().swap(rows[dropped].shown);
        std::vector<Cell>().swap(rows[dropped].target);
    }
}

void ScreenDiff::setMark(TextMark mark) {
    if (realMarkKnown ? mark == realMark : mark == rawMark) return;
    out += realMarkKnown ? markSequence(realMark, mark) : markSequence(mark);
    realMark = mark;
    realMarkKnown = true;
}

// Blanks that an erase left from a column to the row's end, where the terminal shows
// something else there: one erase. False when the row does not end so.
bool ScreenDiff::eraseTail(int rowIndex, int from) {
    Row& r = row(rowIndex);
    bool differs = false;
    for (int c = from; c < columns; ++c) {
        if (r.target[c].kind != Cell::erased) return false;
        differs = differs || r.shown[c] != r.target[c];
    }
    if (!differs) return true;
    if (from > 0 && r.shown[from].kind == Cell::wideRight) return false;  // half a glyph left
    moveTo(rowIndex, from, false);
    setMark(TextMark::none);
    out += "\33[K";
    for (int c = from; c < columns; ++c) r.shown[c] = r.target[c];
    return true;
}

// Writes every glyph of the row whose cells differ, left to right. A broken half is made
// as the terminal made it: by the same double-width glyph, then the write that broke it.
void ScreenDiff::syncRow(int index) {
    Row& r = row(index);
    for (int c = 0; c < columns;) {
        const Cell& want = r.target[c];
        if (want.kind == Cell::erased && eraseTail(index, c)) return;
        switch (want.kind) {
            case Cell::unknown:
            case Cell::wideRight:
            case Cell::brokenRight:  // made by the glyph on its left
                ++c;
                continue;
            case Cell::brokenLeft:
                if (r.shown[c] != want) writeWide(index, c, want);
                ++c;  // the glyph on its right breaks it
                continue;
            default:
                break;
        }
        if (want.kind == Cell::narrow && real.row == index && real.column == c &&
            (r.shown[c].kind == Cell::unknown || r.shown[c].kind == Cell::narrow) &&
            (c == 0 || r.target[c - 1].kind != Cell::brokenLeft) &&
            (c + 1 >= columns || r.target[c + 1].kind != Cell::brokenRight)) {
            // The common case, a narrow glyph where the cursor stands: written as it is.
            if (r.shown[c] != want) {
                setMark(want.mark);
                out.append(want.text());
                r.shown[c] = want;
                ++real.column;
            }
            ++c;
            continue;
        }
        const int width = want.kind == Cell::wideLeft ? 2 : 1;
        const int right = c + width;
        bool same = r.shown[c] == want && (width == 1 || r.shown[c + 1] == r.target[c + 1]);
        if (c > 0 && r.target[c - 1].kind == Cell::brokenLeft && r.shown[c - 1] != r.target[c - 1])
            same = false;
        if (right < columns && r.target[right].kind == Cell::brokenRight &&
            r.shown[right] != r.target[right])
            same = false;
        if (!same) writeUnit(index, c);
        c = right;
    }
}

void ScreenDiff::writeUnit(int rowIndex, int column) {
    Row& r = row(rowIndex);
    const Cell want = r.target[column];
    const int width = want.kind == Cell::wideLeft ? 2 : 1;
    const int right = column + width;
    if (right < columns && r.target[right].kind == Cell::brokenRight &&
        r.shown[right] != r.target[right] &&
        !(r.shown[right - 1].kind == Cell::wideLeft &&
          r.shown[right - 1].text() == r.target[right].text()))
        writeWide(rowIndex, right - 1, r.target[right]);
    if (want.kind == Cell::erased) {
        write(rowIndex, column, " ", 1, TextMark::none);
        r.shown[column] = want;
        return;
    }
    write(rowIndex, column, want.text(), width, want.mark);
}

void ScreenDiff::writeWide(int rowIndex, int column, const Cell& half) {
    write(rowIndex, column, half.text(), 2, half.mark);
}

void ScreenDiff::write(int rowIndex, int column, std::string_view bytes, int width, TextMark mark) {
    moveTo(rowIndex, column, true);
    setMark(mark);
    out.append(bytes);
    put(row(rowIndex).shown, column, bytes, width, mark);
    real.row = rowIndex;
    real.column = column + width;
    if (!asideBeyond(rowIndex)) deepest = std::max(deepest, rowIndex);
}

// The status row below every row the line has reached, with nothing of the line's own
// output between: the move that named it reaches it, and no row is made on the way (the
// line's rows are made as the line reaches them, wrapping where it wraps). Output of the
// line below those rows would first scroll the screen, which that move does not know of.
bool ScreenDiff::asideBeyond(int rowIndex) const {
    if (rowIndex != asideRow || rowIndex <= deepest) return false;
    for (int r = deepest + 1; r <= rowIndex && r < static_cast<int>(rows.size()); ++r)
        if (rows[r].lineTouched) return false;
    return true;
}

// Moves the terminal's cursor to a cell. With forWrite, a wrap the terminal has pending
// may stand for the first cell of the next row.
void ScreenDiff::moveTo(int rowIndex, int column, bool forWrite) {
    const bool pending = real.column >= columns;
    if (real.row == rowIndex && real.column == column) return;
    if (forWrite && pending && column == 0 && rowIndex == real.row + 1) return;
    if (rowIndex == real.row) return moveWithin(column);
    if (asideBeyond(rowIndex)) {
        // The row's start, "ESC [ row H", or with the column given there as well.
        if (column > 0 && asideMove.size() > 1 && asideMove.back() == 'H') {
            out.append(asideMove, 0, asideMove.size() - 1);
            out += ';' + std::to_string(column + 1) + 'H';
        } else {
            out += asideMove;
        }
        real.row = rowIndex;
        real.column = column > 0 && asideMove.back() == 'H' ? column : 0;
        return moveWithin(column);
    }
    int from = real.row;
    if (rowIndex > deepest && from < deepest) {
        appendCsi(out, deepest - from, 'B');
        from = deepest;
    }
    if (rowIndex > from && from >= deepest) {
        if (forWrite && column == 0 && rowIndex == real.row + 1 && finishRow()) return;
        // Rows the terminal has not shown yet: line feeds make them, scrolling if need be.
        for (; from < rowIndex; ++from) out += "\r\n";
        real.row = rowIndex;
        real.column = 0;
        deepest = std::max(deepest, rowIndex);
        return moveWithin(column);
    }
    appendCsi(out, std::abs(rowIndex - from), rowIndex < from ? 'A' : 'B');
    real.row = rowIndex;
    // Out of a pending wrap terminals differ on the column (the last one, or the last
    // glyph's first): it is set anew.
    if (real.column >= columns) real.column = unknownColumn;
    moveWithin(column);
}

// Writes the rest of the cursor's row again as it is shown, so that the next glyph wraps
// onto the new row as in the writer's output: terminals that rewrap a resized screen join
// such rows again, not rows ended by a line feed.
bool ScreenDiff::finishRow() {
    Row& r = row(real.row);
    const int start = real.column;
    if (start < 0 || start >= columns || r.shown[start].kind == Cell::wideRight) return false;
    for (int c = start; c < columns; ++c) {
        const Cell& cell = r.shown[c];
        const bool whole = cell.kind == Cell::narrow || cell.kind == Cell::erased ||
                           (cell.kind == Cell::wideLeft && c + 1 < columns) ||
                           cell.kind == Cell::wideRight;
        if (!whole) return false;
    }
    for (int c = start; c < columns; ++c) {
        const Cell& cell = r.shown[c];
        if (cell.kind == Cell::wideRight) continue;
        setMark(cell.kind == Cell::erased ? TextMark::none : cell.mark);
        out.append(cell.kind == Cell::erased ? std::string_view(" ") : cell.text());
    }
    real.column = columns;
    return true;
}

// A short way forward on the cursor's row costs less as the narrow glyphs it passes,
// written again as they are shown, than as a cursor movement.
bool ScreenDiff::rewriteUpTo(int column) {
    if (real.row < 0 || real.row >= static_cast<int>(rows.size())) return false;
    const Row& r = rows[real.row];
    if (static_cast<int>(r.shown.size()) != columns) return false;
    for (int c = real.column; c < column; ++c) {
        const Cell& cell = r.shown[c];
        const TextMark mark = cell.kind == Cell::erased ? TextMark::none : cell.mark;
        if ((cell.kind != Cell::narrow && cell.kind != Cell::erased) || !realMarkKnown ||
            mark != realMark)
            return false;
    }
    for (int c = real.column; c < column; ++c)
        out.append(r.shown[c].kind == Cell::erased ? std::string_view(" ") : r.shown[c].text());
    return true;
}

void ScreenDiff::moveWithin(int column) {
    const bool pending = real.column >= columns;
    const bool lost = real.column == unknownColumn;
    const int here = std::min(real.column, columns - 1);
    if (!pending && real.column == column) return;
    if (column == 0) {
        out += '\r';
    } else if (!pending && !lost && column < here && here - column <= shortHop) {
        out.append(here - column, '\b');
    } else if (!pending && !lost && column > here && column - here <= shortHop &&
               rewriteUpTo(column)) {
        // the cells on the way were written again as they are shown
    } else if (column != here || pending || lost) {
        appendCsi(out, column + 1, 'G');
    }
    real.column = column;
}

// Leaves the cursor where the writer's output would, a pending wrap included: that is
// made by writing the row's last glyph again.
void ScreenDiff::cursorToPlain() {
    if (plain.column < columns) return moveTo(plain.row, plain.column, false);
    if (real.row == plain.row && real.column >= columns) return;
    Row& r = row(plain.row);
    const Cell last = r.shown[columns - 1];
    if (last.kind == Cell::narrow) return write(plain.row, columns - 1, last.text(), 1, last.mark);
    if (last.kind == Cell::wideRight)
        return write(plain.row, columns - 2, last.text(), 2, last.mark);
    moveTo(plain.row, columns - 1, false);  // nothing known to write: the wrap is lost
}

}  // namespace platform
