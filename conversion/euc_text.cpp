/*
 * Walks EUC-JP text from its start, one unit at a time, since later bytes of a unit can look like
 * first bytes and a boundary can't be told from the middle.
 */
#include "conversion/euc_text.h"

#include <cstring>

int eucUnitLength(unsigned char first) {
    if (first < 0x80) return 1;
    return first == 0x8F ? 3 : 2;
}

int eucUnitColumns(unsigned char first) {
    constexpr unsigned char singleShift2 = 0x8E;
    if (first < 0x80 || first == singleShift2) return 1;
    return 2;
}

int eucBoundaryAtOrBefore(const char* text, int length, int offset) {
    if (offset > length) offset = length;
    int at = 0;
    while (at < offset) {
        const int unit = eucUnitLength(static_cast<unsigned char>(text[at]));
        // With two 2-byte units and offset 3, the second would end at 4, so the answer is 2.
        if (at + unit > offset) break;
        at += unit;
    }
    return at;
}

namespace {

// Stops at the first zero, so a unit cut short is never read past the terminator.
bool wholeUnit(const char* unit, int length) {
    for (int i = 1; i < length; ++i) {
        if (unit[i] == 0) return false;
    }
    return true;
}

}  // namespace

int copyWholeEuc(char* dst, std::size_t size, const char* src, int length) {
    if (size == 0) return 0;
    const int room = static_cast<int>(size) - 1;
    int copied = 0;
    while (copied < length && src[copied] != 0) {
        const int unit = eucUnitLength(static_cast<unsigned char>(src[copied]));
        if (copied + unit > length || copied + unit > room) break;
        if (!wholeUnit(src + copied, unit)) break;  // cut by the terminating zero
        copied += unit;
    }
    std::memcpy(dst, src, copied);
    dst[copied] = 0;
    return copied;
}
