#pragma once

// The case of a Latin letter as a character code (one byte, or lead * 256 + trail): ASCII
// and Shift_JIS full-width (A to Z at 0x8260, a to z at 0x8281); any other code is its own.
namespace letter_case {

constexpr int fullWidthUpperA = 0x8260, fullWidthLowerA = 0x8281, letters = 26;

constexpr bool inRun(int code, int first) {
    return code >= first && code < first + letters;
}

constexpr int inCase(int code, bool upper) {
    if (upper) {
        if (code >= 'a' && code <= 'z') return code - 'a' + 'A';
        if (inRun(code, fullWidthLowerA)) return code - fullWidthLowerA + fullWidthUpperA;
    } else {
        if (code >= 'A' && code <= 'Z') return code - 'A' + 'a';
        if (inRun(code, fullWidthUpperA)) return code - fullWidthUpperA + fullWidthLowerA;
    }
    return code;
}

constexpr int toggled(int code) {
    const int upper = inCase(code, true);
    return upper != code ? upper : inCase(code, false);
}

}  // namespace letter_case
