#include "conversion/untrusted_reading.h"

#include <cstring>

#include "common/char_class.h"
#include "conversion/euc_text.h"

namespace {

constexpr int libraryCancel = 7;  // Ctrl-G
constexpr int libraryBackspace = 8;
constexpr int libraryEnter = 13;
constexpr int libraryNextClass = 14;      // Ctrl-N
constexpr int libraryPreviousClass = 16;  // Ctrl-P
constexpr int libraryUp = 0x82;
constexpr int libraryDown = 0x85;

// 字種 in EUC-JP: the name in the class mode's text, "[字種]" unless a customisation
// file renames it.
constexpr char classModeName[] = "\xBB\xFA\xBC\xEF";

// Where the romaji still being typed starts: the trailing letters of a reading that has
// no segment and whose cursor is at its end; otherwise the end itself.
int typingStart(const unsigned char* echo, int length, int cursor, int segmentLength) {
    if (segmentLength != 0 || cursor != length) return length;
    int start = length;
    while (start > 0 && isLetterByte(echo[start - 1])) --start;
    return start;
}

// Codes of keys without a character lie past the byte values.
bool isLetterCode(int code) {
    return code >= 0 && code <= 0xFF && isLetterByte(code);
}

// A character typed into the reading (letters, digits, punctuation) or Space.
bool isCharacterCode(int code) {
    return code >= ' ' && code < 0x7F;
}

}  // namespace

bool holdsStrayRomaji(const unsigned char* echo, int length, int cursor, int segmentLength) {
    if (echo == nullptr || length <= 0) return false;
    const int end = typingStart(echo, length, cursor, segmentLength);
    // Stepped unit by unit: the bytes of a double-byte character are never letters, but a
    // unit cut by the end is not looked into.
    for (int at = 0; at < end; at += eucUnitLength(echo[at])) {
        if (isLetterByte(echo[at])) return true;
    }
    return false;
}

bool isClassMode(const char* mode) {
    return mode != nullptr && std::strstr(mode, classModeName) != nullptr;
}

bool reachesReading(ReadingRisk risk, int code) {
    switch (risk) {
        case ReadingRisk::none:
            return true;
        case ReadingRisk::strayRomaji:
            // A letter adds to the reading, Backspace deletes from it.
            return isLetterCode(code) || code == libraryBackspace;
        case ReadingRisk::classMode:
            // Moves are what reach the converted segments; these keys stay in the changed
            // text, end the mode or commit.
            return isCharacterCode(code) || code == libraryBackspace || code == libraryEnter ||
                   code == libraryCancel || code == libraryNextClass ||
                   code == libraryPreviousClass || code == libraryUp || code == libraryDown;
    }
    return true;
}
