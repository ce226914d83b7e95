#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "common/char_class.h"
#include "conversion/canna_input.h"
#include "conversion/euc_text.h"
#include "conversion/euc_to_sjis.h"
#include "conversion/library_status.h"

namespace {

// Length of the longest prefix of a Shift_JIS text that ends on a character boundary:
// a lead byte that ends the text is half a character.
int wholeSjisLength(const char* text, int length) {
    int at = 0;
    while (at < length) {
        const int unit = sjisCharLength(text + at, length - at);
        if (unit == 1 && isSjisLeadByte(static_cast<unsigned char>(text[at]))) break;
        at += unit;
    }
    return at;
}

}  // namespace

PreeditStyle preeditStyleNamed(const char* value) {
    if (value != nullptr && std::strcmp(value, "overwrite") == 0) return PreeditStyle::overwrite;
    return PreeditStyle::push;
}

void CannaInput::erasePreedit() {
    const int width = preeditWidth;
    if (width > 0) {
        backspace(preeditCursor);
        repaint(pos, pushesPreedit() ? len - pos + width : width);
    }
    preeditWidth = 0;
    preeditCursor = 0;
}

void CannaInput::preeditPrintf(PreeditText encoding, const char* format, ...) {
    char text[preeditBufferSize];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n < 0) n = 0;
    if (n >= static_cast<int>(sizeof text)) n = static_cast<int>(sizeof text) - 1;
    if (encoding == PreeditText::eucJp) {
        // A cut text ends in an incomplete unit, which the conversion drops.
        n = eucToSjis(text, text);
    } else {
        n = wholeSjisLength(text, n);
    }
    TextMark marks[preeditBufferSize] = {};
    showPreedit(text, marks, n, n);
}

// The echo between two bars, its segment (revPos, revLen: bytes of the EUC-JP echo)
// reversed and the rest underlined, the cursor at the segment's start.
void CannaInput::showReading(const char* echo, int revPos, int revLen) {
    char text[preeditBufferSize];
    TextMark marks[preeditBufferSize] = {};
    int n = 0, cursor = 0;
    buildReading(echo, revPos, revLen, text, marks, &n, &cursor);
    showPreedit(text, marks, n, cursor);
}

// The preedit showReading would show, taken as the one on the screen, which the caller
// draws again whole.
void CannaInput::keepShownReading(const char* echo, int revPos, int revLen) {
    int n = 0, cursor = 0;
    buildReading(echo, revPos, revLen, shownPreedit, shownMarks, &n, &cursor);
    preeditWidth = n;
    preeditCursor = pushesPreedit() ? cursor : n;
}

// text and marks: preeditBufferSize each; n: the bytes of text, cursor: the segment's
// column in it.
void CannaInput::buildReading(const char* echo, int revPos, int revLen, char* text, TextMark* marks,
                              int* n, int* cursor) {
    const int length = static_cast<int>(std::strlen(echo));
    const int start = eucBoundaryAtOrBefore(echo, length, std::max(revPos, 0));
    const int end =
        eucBoundaryAtOrBefore(echo, length, start + std::clamp(revLen, 0, length - start));
    const int cuts[] = {0, start, end, length};
    const TextMark pieceMarks[] = {TextMark::underline, TextMark::reverse, TextMark::underline};

    int at = 0;
    marks[at] = TextMark::none;
    text[at++] = '|';
    *cursor = 1;
    for (int piece = 0; piece < 3; ++piece) {
        char part[echoCopySize];
        const int bytes = cuts[piece + 1] - cuts[piece];
        std::memcpy(part, echo + cuts[piece], bytes);
        part[bytes] = 0;
        const int converted = eucToSjis(part, text + at);
        std::fill(marks + at, marks + at + converted, pieceMarks[piece]);
        at += converted;
        if (piece == 0) *cursor = at;
    }
    marks[at] = TextMark::none;
    text[at++] = '|';
    *n = at;
}

// Shows n bytes of Shift_JIS text with their marks as the preedit in place of the old
// one, the display cursor `cursor` columns into it where the preedit pushes the line
// along, behind it where it covers the line.
void CannaInput::showPreedit(const char* text, const TextMark* marks, int n, int cursor) {
    const int old = preeditWidth;
    if (old > 0) backspace(preeditCursor);
    std::memcpy(shownPreedit, text, n);
    std::memcpy(shownMarks, marks, n);
    preeditWidth = n;
    writePreedit(0, n);
    if (pushesPreedit()) {
        repaint(pos, len - pos + std::max(old - n, 0));
        backspace(n - cursor);
        preeditCursor = cursor;
        return;
    }
    // What the old preedit covered and the new one does not shows the line again. Should
    // the new one end on the lead byte of a character of the line, the blank over its trail
    // belongs to the preedit from now on.
    if (old > n && repaint(pos + n, old - n, true) == 1) {
        shownPreedit[n] = ' ';
        shownMarks[n] = TextMark::none;
        ++preeditWidth;
    }
    preeditCursor = preeditWidth;
}

// Writes the preedit's bytes from..to with their marks, ending unmarked.
void CannaInput::writePreedit(int from, int to) {
    TextMark current = TextMark::none;
    for (int k = from; k < to; ++k) {
        if (shownMarks[k] != current) markText(current = shownMarks[k]);
        putchr(static_cast<unsigned char>(shownPreedit[k]));
    }
    if (current != TextMark::none) markText(TextMark::none);
}

void CannaInput::markText(TextMark) {}

void CannaInput::drawPreeditAgain() {
    writePreedit(0, preeditWidth);
    if (pushesPreedit()) repaint(pos, len - pos);
    backspace(preeditWidth - preeditCursor);
}

// From the display cursor: the rest of the preedit and of the line, over at least
// `columns` columns, and back.
void CannaInput::rewriteBehindCursor(int columns, bool pastLineEnd) {
    const int rest = preeditWidth - preeditCursor;
    writePreedit(preeditCursor, preeditWidth);
    const int from = pushesPreedit() ? pos : pos + preeditWidth;
    repaint(from,
            pastLineEnd ? std::max(len - from, 0) + columns : std::max(len - from, columns - rest));
    backspace(rest);
}

bool CannaInput::pushesPreedit() const {
    return preeditStyle == PreeditStyle::push;
}

void CannaInput::setPreeditStyle(PreeditStyle style) {
    preeditStyle = style;
}

int CannaInput::showGuideLine(const LibraryStatus* status, const char* mode) {
    if (!(status->info & KanjiGLineInfo) || status->gline.length <= 0 ||
        status->gline.line == nullptr) {
        return 0;
    }
    keepGuideLine(status);
    printModeAndGuide(mode);
    return static_cast<int>(std::strlen(conversion.guideCopy));
}

// A record that reports no guide line leaves the one held: the library has not changed
// it. False then; true when the record reported one, or its end.
bool CannaInput::keepGuideLine(const LibraryStatus* status) {
    if (!(status->info & KanjiGLineInfo)) return false;
    char* held = conversion.guideCopy;
    held[0] = 0;
    conversion.guideRevPos = 0;
    conversion.guideRevLen = 0;
    if (status->gline.length > 0 && status->gline.line != nullptr) {
        copyWholeEuc(held, guideCopySize, reinterpret_cast<const char*>(status->gline.line),
                     status->gline.length);
        conversion.guideRevPos = status->gline.revPos;
        conversion.guideRevLen = status->gline.revLen;
    }
    return true;
}

bool CannaInput::guideHeld() const {
    return conversion.guideCopy[0] != 0;
}

void CannaInput::showMode(const char* mode) {
    if (mode != nullptr) {
        statusPrintf("%s", mode);
    } else {
        statusClear();
    }
}

// The mode, with the guide line the library still holds behind it.
void CannaInput::showModeAndGuide(const char* mode) {
    if (guideHeld()) {
        printModeAndGuide(mode);
    } else {
        showMode(mode);
    }
}

// The candidate chosen is marked as the segment of the preedit is.
void CannaInput::printModeAndGuide(const char* mode) {
    const char* shownMode = mode ? mode : "";
    const int guideLength = static_cast<int>(std::strlen(conversion.guideCopy));
    const int start = eucBoundaryAtOrBefore(conversion.guideCopy, guideLength,
                                            std::max(conversion.guideRevPos, 0));
    const int end =
        eucBoundaryAtOrBefore(conversion.guideCopy, guideLength,
                              start + std::clamp(conversion.guideRevLen, 0, guideLength - start));
    const int modeLength = static_cast<int>(std::strlen(shownMode));
    markedStatusFrom = modeLength + start;
    markedStatusLength = end - start;
    statusPrintf("%s%s", shownMode, conversion.guideCopy);
    markedStatusFrom = 0;
    markedStatusLength = 0;
}

bool CannaInput::isBlank(const char* text) {
    for (; *text != 0; ++text) {
        if (!isWhiteSpaceByte(static_cast<unsigned char>(*text))) return false;
    }
    return true;
}
