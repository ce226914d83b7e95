#pragma once

#include "common/char_class.h"
#include "common/key_code.h"

// Builds the KeyCode of one key press from the keyboard's bytes: a zero byte is followed
// by a scan code, a Shift_JIS lead byte by its trail byte, taken whatever it is.
template <class NextByte>
KeyCode assembleKey(NextByte nextByte) {
    const int first = nextByte() & 0xFF;
    if (first == 0) return extendedKey(nextByte() & 0xFF);
    if (isSjisLeadByte(first)) return first * 256 + (nextByte() & 0xFF);
    return first;
}
