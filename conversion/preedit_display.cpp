#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "common/char_class.h"
#include "conversion/canna_input.h"
#include "conversion/euc_text.h"
#include "conversion/euc_to_sjis.h"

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

void CannaInput::erasePreedit() {
    const int width = preeditWidth;
    if (width > 0) {
        backspace(width);
        repaint(pos, width);
    }
    preeditWidth = 0;
}

void CannaInput::preeditPrintf(const char* format, ...) {
    const int old = preeditWidth;
    if (old > 0) backspace(old);

    char text[preeditBufferSize];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n < 0) n = 0;
    if (n >= static_cast<int>(sizeof text)) n = static_cast<int>(sizeof text) - 1;
    if (conversionState().eucOutput) {
        // A cut text ends in an incomplete unit, which the conversion drops.
        n = eucToSjis(text, text);
    } else {
        n = wholeSjisLength(text, n);
    }

    for (int k = 0; k < n; ++k) putchr(static_cast<unsigned char>(text[k]));
    // What the old preedit covered and the new one does not shows the line again. Should
    // the new one end on the lead byte of a character of the line, the blank over its trail
    // belongs to the preedit from now on.
    std::memcpy(shownPreedit, text, n);
    if (old > n && repaint(pos + n, old - n, true) == 1) shownPreedit[n++] = ' ';
    preeditWidth = n;
}

void CannaInput::drawPreeditAgain() {
    for (int k = 0; k < preeditWidth; ++k) putchr(static_cast<unsigned char>(shownPreedit[k]));
}

int CannaInput::showGuideLine(const jrKanjiStatus* status, const char* mode) {
    if (!(status->info & KanjiGLineInfo) || status->gline.length <= 0 ||
        status->gline.line == nullptr) {
        return 0;
    }
    keepGuideLine(status);
    printModeAndGuide(mode);
    return static_cast<int>(std::strlen(conversionState().guideCopy));
}

// A record that reports no guide line leaves the one held: the library has not changed
// it. False then; true when the record reported one, or its end.
bool CannaInput::keepGuideLine(const jrKanjiStatus* status) {
    if (!(status->info & KanjiGLineInfo)) return false;
    char* held = conversionState().guideCopy;
    held[0] = 0;
    if (status->gline.length > 0 && status->gline.line != nullptr) {
        copyWholeEuc(held, guideCopySize, reinterpret_cast<const char*>(status->gline.line),
                     status->gline.length);
    }
    return true;
}

bool CannaInput::guideHeld() {
    return conversionState().guideCopy[0] != 0;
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

void CannaInput::printModeAndGuide(const char* mode) {
    statusPrintf("%s%s", mode ? mode : "", conversionState().guideCopy);
}

bool CannaInput::isBlank(const char* text) {
    for (; *text != 0; ++text) {
        if (!isWhiteSpaceByte(static_cast<unsigned char>(*text))) return false;
    }
    return true;
}
