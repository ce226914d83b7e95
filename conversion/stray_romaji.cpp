#include "conversion/stray_romaji.h"

#include "common/char_class.h"
#include "conversion/euc_text.h"

namespace {

constexpr int libraryBackspace = 8;

// Where the romaji still being typed starts: the trailing letters of a reading that has
// no segment and whose cursor is at its end; otherwise the end itself.
int typingStart(const unsigned char* echo, int length, int cursor, int segmentLength) {
    if (segmentLength != 0 || cursor != length) return length;
    int start = length;
    while (start > 0 && isLetterByte(echo[start - 1])) --start;
    return start;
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

bool reachesStrayRomaji(int code) {
    // Codes of keys without a character lie past the byte values.
    return (code >= 0 && code <= 0xFF && isLetterByte(code)) || code == libraryBackspace;
}
