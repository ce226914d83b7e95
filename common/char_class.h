#pragma once

#include <cstddef>

// Class bits of a byte value.
enum CharClassBit : unsigned char {
    sjisLeadBit = 0x01,
    lowerCaseBit = 0x02,
    upperCaseBit = 0x04,
    digitBit = 0x08,
    whiteSpaceBit = 0x10,
};

namespace charclass_detail {

constexpr unsigned char classOf(int byte) {
    unsigned char bits = 0;
    if ((byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC)) bits |= sjisLeadBit;
    if (byte >= 'a' && byte <= 'z') bits |= lowerCaseBit;
    if (byte >= 'A' && byte <= 'Z') bits |= upperCaseBit;
    if (byte >= '0' && byte <= '9') bits |= digitBit;
    if ((byte >= 0x09 && byte <= 0x0D) || byte == ' ') bits |= whiteSpaceBit;
    return bits;
}

struct Storage {
    unsigned char entries[384];
    constexpr Storage() : entries() {
        // Entries 0..127 serve the signed indexes -128..-1, that is the bytes 0x80..0xFF.
        for (int i = 0; i < 128; ++i) entries[i] = classOf(0x80 + i);
        for (int i = 0; i < 256; ++i) entries[128 + i] = classOf(i);
    }
};

inline constexpr Storage storage{};

}  // namespace charclass_detail

// 384 entries, so that a byte taken as signed (-128..-1) or as unsigned (0..255) finds
// the same entry.
constexpr const unsigned char* CharClassTable = charclass_detail::storage.entries + 128;

inline bool isSjisLeadByte(int byte) {
    return CharClassTable[byte] & sjisLeadBit;
}
// A byte that may follow a lead byte in a double-byte Shift_JIS character.
inline bool isSjisTrailByte(int byte) {
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}
// Bytes of the Shift_JIS character that starts a text of `left` bytes (left >= 1): a lead
// byte with a byte behind it makes a pair, anything else stands alone, so a step never
// goes past the end.
inline int sjisCharLength(const char* text, std::size_t left) {
    return left >= 2 && isSjisLeadByte(static_cast<unsigned char>(text[0])) ? 2 : 1;
}
inline int sjisCharLength(const unsigned char* text, std::size_t left) {
    return sjisCharLength(reinterpret_cast<const char*>(text), left);
}
// The same in a zero-terminated text, at a byte that is not its terminator.
inline int sjisCharLength(const char* text) {
    return sjisCharLength(text, text[1] != 0 ? 2 : 1);
}
// A half-width katakana: one byte, one column.
inline bool isSjisHalfWidthKatakana(int byte) {
    return byte >= 0xA1 && byte <= 0xDF;
}
inline bool isWhiteSpaceByte(int byte) {
    return CharClassTable[byte] & whiteSpaceBit;
}
inline bool isLetterByte(int byte) {
    return CharClassTable[byte] & (lowerCaseBit | upperCaseBit);
}
inline bool isLetterOrDigitByte(int byte) {
    return CharClassTable[byte] & (lowerCaseBit | upperCaseBit | digitBit);
}
