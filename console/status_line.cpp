// The status line on the bottom row: the conversion mode and the candidate guide line,
// reached with ANSI sequences while the cursor stays in the line being edited.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/char_class.h"
#include "console/tty_canna_input.h"
#include "conversion/euc_to_sjis.h"
#include "platform/console.h"
#include "platform/terminal/fatal_signals.h"

namespace {

void eraseRow(int row) {
    platform::ConsoleStream& out = platform::standardOutput();
    out.saveCursor();
    out.cursorToRow(row);
    out.eraseToRowEnd();
    out.restoreCursor();
}

}  // namespace

void TtyCannaInput0::statusPrintf(const char* format, ...) {
    char text[statusBufferSize];
    va_list arguments;
    va_start(arguments, format);
    const int wanted = std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    if (wanted < 0) text[0] = 0;
    noteStatusMark(text);
    // A text cut by the buffer may end inside a character, which the conversion drops.
    statusWidth = eucToSjis(text, shownStatus);
    putModeMarkFirst();
    if (!statusDrawingHeld) showStatus();
}

// The status text just taken goes behind the mode mark, its marked part with it.
void TtyCannaInput0::putModeMarkFirst() {
    const int mark = static_cast<int>(modeMark.size());
    if (mark == 0) return;
    const int kept = std::max(0, std::min<int>(statusWidth, sizeof shownStatus - 1 - mark));
    std::memmove(shownStatus + mark, shownStatus, kept);
    std::memcpy(shownStatus, modeMark.data(), mark);
    statusWidth = mark + kept;
    if (statusMarkLength > 0) statusMarkStart += mark;
}

std::string TtyCannaInput0::statusText() const {
    return std::string(shownStatus, statusWidth > 0 ? statusWidth : 0);
}

void TtyCannaInput0::setModeMark(const std::string& mark) {
    const bool shown = statusWidth > 0;
    const int old = std::min<int>(shown ? statusWidth : 0, modeMark.size());
    std::memmove(shownStatus, shownStatus + old, shown ? statusWidth - old : 0);
    statusWidth = shown ? statusWidth - old : 0;
    if (statusMarkLength > 0) statusMarkStart -= old;
    modeMark = mark;
    putModeMarkFirst();
    if (statusWidth > 0) {
        showStatus();
    } else if (shown) {
        statusWidth = 1;  // what is on the row goes
        statusClear();
    }
}

// Where the marked bytes of the formatted EUC-JP text fall in its Shift_JIS form.
void TtyCannaInput0::noteStatusMark(const char* text) {
    statusMarkStart = 0;
    statusMarkLength = 0;
    const int length = static_cast<int>(std::strlen(text));
    if (markedStatusLength <= 0 || markedStatusFrom + markedStatusLength > length) return;
    char part[statusBufferSize];
    std::memcpy(part, text, markedStatusFrom);
    part[markedStatusFrom] = 0;
    statusMarkStart = eucToSjis(part, part);
    std::memcpy(part, text + markedStatusFrom, markedStatusLength);
    part[markedStatusLength] = 0;
    statusMarkLength = eucToSjis(part, part);
}

void TtyCannaInput0::showStatusText(const std::string& text) {
    if (text.empty()) {
        statusClear();
        return;
    }
    const std::size_t width = std::min(text.size(), sizeof shownStatus - 1);
    std::memcpy(shownStatus, text.data(), width);
    statusMarkStart = 0;
    statusMarkLength = 0;
    statusWidth = static_cast<int32_t>(width);
    showStatus();
}

void TtyCannaInput0::showStatus() {
    platform::ConsoleStream& out = platform::standardOutput();
    // A blank text (the mode of direct input) leaves the row to the line: the text shown
    // there goes first.
    const bool blank = isBlankStatus();
    if (blank && bottomRowKept) eraseStatusRow();
    keepBottomRow(!blank);
    // Rewrite the rest of the line behind the cursor (at least one full row and one more
    // column, so a line on the bottom row scrolls up and frees the status row; a row past
    // the line's end when its lowest row is there), then come back.
    rewriteBehindCursor(columns + 1, out.lineOnBottomRow());
    if (blank && out.showsWindow()) {
        // A line taller than the screen shows one of its rows there.
        out.flush();
        return;
    }

    out.saveCursor();
    out.cursorToRow(statusRow);
    const int shown = fittingStatusWidth();
    bool marked = false;
    for (int k = 0; k < shown; ++k) {
        const bool mark = k >= statusMarkStart && k < statusMarkStart + statusMarkLength;
        if (mark != marked) markText((marked = mark) ? TextMark::reverse : TextMark::none);
        out.putText(shownStatus[k] & 0xFF);
    }
    if (marked) markText(TextMark::none);
    out.eraseToRowEnd();
    out.restoreCursor();
    out.flush();
    platform::noteStatusRow(statusRow);
}

// A terminal that grows may keep the old bottom row where it was, or pull rows back from
// its history so that the old row moves down to the new bottom and earlier rows take its
// place. Below the cursor nothing can be but the rest of the line, which showStatus
// writes again: only there is the old row erased.
void TtyCannaInput0::resizeScreen(int columns, int rows, int cursorRow) {
    const int oldRow = statusRow;
    const bool moved = columns != this->columns || rows != statusRow;
    if (setScreenSize(columns, rows) && guideHeld()) {
        // The list paged again at the new width; what it shows now is drawn below.
        repageGuideLine();
        statusDrawingHeld = true;
        showModeAndGuide(conversion.modeString);
        statusDrawingHeld = false;
    }
    if (!moved) return;
    // Where the terminal says the line now starts, it is drawn again whole at the new
    // width (its rows may have been cut, kept or rewrapped): nothing of the old picture,
    // the old status row included, stays below that place.
    if (platform::standardOutput().moveToLineStart()) return drawLineAgain();
    if (statusWidth <= 0) return;
    if (oldRow < rows && cursorRow > 0 && oldRow > cursorRow) eraseRow(oldRow);
    showStatus();
}

// While the status row shows something, a line taller than the screen is shown on the
// rows above it; once it shows nothing, the line takes the row back, drawn again.
void TtyCannaInput0::keepBottomRow(bool kept) {
    if (kept == bottomRowKept) return;
    bottomRowKept = kept;
    platform::ConsoleStream& out = platform::standardOutput();
    out.reserveBottomRow(kept);
    if (!kept && out.showsWindow()) {
        out.startWindow();
        drawLineAgain();
    }
}

bool TtyCannaInput0::isBlankStatus() const {
    for (int k = 0; k < statusWidth; ++k) {
        if (shownStatus[k] != ' ') return false;
    }
    return true;
}

// Whole characters of the status text in all but the row's last column: text never wraps
// past the bottom row (which would scroll the screen under the saved cursor), and a
// character in the last column would leave the terminal waiting to wrap, where the erase
// that follows takes it away again.
int TtyCannaInput0::fittingStatusWidth() const {
    int shown = 0;
    while (shown < statusWidth) {
        const int unit = sjisCharLength(shownStatus + shown, statusWidth - shown);
        if (shown + unit > columns - 1) break;
        shown += unit;
    }
    return shown;
}

// Reverse video and underline on and off, by the sequences ECMA-48 gives them, where the
// terminal has them; each mark ends the one before, and only what changes is sent.
void TtyCannaInput0::markText(TextMark mark) {
    if (mark == TextMark::reverse && !textMarks.reverse) mark = TextMark::none;
    if (mark == TextMark::underline && !textMarks.underline) mark = TextMark::none;
    if (mark == markOn) return;
    platform::standardOutput().markText(markOn, mark);
    markOn = mark;
}

void TtyCannaInput0::followTerminal() {
    const char* term = std::getenv("TERM");
    const std::string now = term != nullptr ? term : "";
    if (marksLookedUp && now == marksLookedUpFor) return;
    textMarks = platform::textMarks();
    marksLookedUpFor = now;
    marksLookedUp = true;
}

void TtyCannaInput0::statusClear() {
    if (!modeMark.empty()) {
        // The mode mark stays alone.
        statusWidth = 0;
        statusMarkLength = 0;
        putModeMarkFirst();
        showStatus();
        return;
    }
    if (statusWidth <= 0) return;
    eraseStatusRow();
    statusWidth = 0;
    keepBottomRow(false);
}

void TtyCannaInput0::eraseStatusRow() {
    eraseRow(statusRow);
    platform::noteStatusRow(0);
}
