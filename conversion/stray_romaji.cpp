#include "conversion/stray_romaji.h"

#include "conversion/euc_text.h"

namespace {

constexpr int libraryBackspace = 8;

bool isAsciiLetter(int byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

// Where the romaji still being typed starts: the trailing letters of a reading that has
// no segment and whose cursor is at its end; otherwise the end itself.
int typingStart(const unsigned char* echo, int length, int cursor, int segmentLength) {
    if (segmentLength != 0 || cursor != length) return length;
    int start = length;
    while (start > 0 && isAsciiLetter(echo[start - 1])) --start;
    return start;
}

}  // namespace

bool holdsStrayRomaji(const unsigned char* echo, int length, int cursor, int segmentLength) {
    if (echo == nullptr || length <= 0) return false;
    const int end = typingStart(echo, length, cursor, segmentLength);
    // Stepped unit by unit: the bytes of a double-byte character are never letters, but a
    // unit cut by the end is not looked into.
    for (int at = 0; at < end; at += eucUnitLength(echo[at])) {
        if (isAsciiLetter(echo[at])) return true;
    }
    return false;
}

bool reachesStrayRomaji(int code) {
    return isAsciiLetter(code) || code == libraryBackspace;
}
