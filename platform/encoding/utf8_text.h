#pragma once

#include <cstddef>

// Code points of UTF-8 text, read without the process locale.
namespace platform {

// Bytes of the UTF-8 character a byte starts: 1 to 4, 0 for a byte that starts none.
inline int utf8Length(unsigned char first) {
    if (first < 0x80) return 1;
    if (first >= 0xC2 && first <= 0xDF) return 2;
    if (first >= 0xE0 && first <= 0xEF) return 3;
    if (first >= 0xF0 && first <= 0xF4) return 4;
    return 0;
}

// The code point of the character at text (left >= 1 bytes); its bytes in length, 1 for
// a byte that begins no whole character (its code point is then the byte's own value).
inline char32_t utf8CodePoint(const char* text, std::size_t left, int& length) {
    const auto first = static_cast<unsigned char>(text[0]);
    length = utf8Length(first);
    if (length <= 1 || static_cast<std::size_t>(length) > left) {
        length = 1;
        return first;
    }
    char32_t c = length == 2 ? first & 0x1F : length == 3 ? first & 0x0F : first & 0x07;
    for (int k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[k]);
        if ((next & 0xC0) != 0x80) {
            length = 1;
            return first;
        }
        c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and what lies beyond Unicode are no characters.
    const char32_t shortest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (c < shortest || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        length = 1;
        return first;
    }
    return c;
}

// A mark drawn on the character before it (combining accents, the kana voicing marks,
// zero-width joiners and variation selectors): it belongs to that character.
inline bool isCombiningMark(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
           (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
           (c >= 0x3099 && c <= 0x309A) || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) ||
           (c >= 0xE0100 && c <= 0xE01EF);
}

}  // namespace platform
