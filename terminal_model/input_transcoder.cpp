/*
 * Gathers the bytes of one typed character until it is whole, then has the codec turn it into
 * Shift_JIS. Between calls to feed() the begun character waits in partial and its length in
 * wanted, and finish() decides after each added byte whether to wait on or convert. combine() uses
 * none of this state, only the codec.
 */
#include "terminal_model/input_transcoder.h"

#include "common/char_class.h"

namespace platform {

namespace {

constexpr std::size_t otherLimit = 6;  // longest character of any codeset iconv knows

}  // namespace

InputTranscoder::InputTranscoder(const Codeset& codeset, bool taking)
    : kind(codeset.kind), codec(codeset, taking) {}

int InputTranscoder::expectedLength(unsigned char b) const {
    switch (kind) {
        case CodesetKind::shiftJis:
            if (isSjisLeadByte(b)) return 2;
            return (b < 0x80 || isSjisHalfWidthKatakana(b)) ? 1 : 0;
        case CodesetKind::utf8:
            if (b < 0x80) return 1;
            // 0xC0 and 0xC1 could only begin overlong forms, and bytes above 0xF4 would pass
            // U+10FFFF, so they start nothing.
            if (b >= 0xC2 && b <= 0xDF) return 2;
            if (b >= 0xE0 && b <= 0xEF) return 3;
            if (b >= 0xF0 && b <= 0xF4) return 4;
            return 0;
        case CodesetKind::eucJp:
            if (b < 0x80) return 1;
            if (b == 0x8E || (b >= 0xA1 && b <= 0xFE)) return 2;
            if (b == 0x8F) return 3;
            return 0;
        case CodesetKind::other:
            return b < 0x80 ? 1 : -1;  // -1: as long as iconv finds it incomplete
    }
    return 0;
}

bool InputTranscoder::continues(unsigned char b) const {
    switch (kind) {
        case CodesetKind::shiftJis:
            return isSjisTrailByte(b);
        case CodesetKind::utf8:
            return b >= 0x80 && b <= 0xBF;
        case CodesetKind::eucJp:
            return b >= 0xA1 && b <= 0xFE;
        case CodesetKind::other:
            // A second byte may be below 0x80; from the third on, such a byte breaks the
            // character.
            return b >= 0x80 || partial.size() == 1;  // trail bytes of double-byte sets
    }
    return false;
}

bool InputTranscoder::feed(unsigned char byte, std::string& out) {
    if (!partial.empty()) {
        if (continues(byte)) {
            partial += static_cast<char>(byte);
            return finish(out);
        }
        partial.clear();  // broken: the new byte may start a character of its own
    }
    int length = expectedLength(byte);
    if (length == 0) return false;
    if (length == 1) {
        out += static_cast<char>(byte);
        return false;
    }
    wanted = length;
    partial = static_cast<char>(byte);
    return wanted < 0 && finish(out);  // a single-byte character of another codeset
}

bool InputTranscoder::finish(std::string& out) {
    // In UTF-8, E3 81 82 sets wanted to 3: this returns at two bytes and converts at the third.
    if (wanted > 0 && static_cast<int>(partial.size()) < wanted) return false;
    const LineCodec::Outcome outcome =
        codec.toLine(partial.data(), partial.size(), out, LineCodec::Invalid::fail);
    // A codeset whose lengths we do not know: longer until iconv takes it.
    if (wanted < 0 && !outcome.valid && partial.size() < otherLimit) return false;
    partial.clear();
    return outcome.refused > 0;
}

KeyCode InputTranscoder::combine(KeyCode base, KeyCode mark) const {
    if (mark < 0x8000 || !codec.isMark(static_cast<unsigned char>(mark >> 8),
                                       static_cast<unsigned char>(mark & 0xFF)))
        return 0;
    // Control characters and the range from extendedKeyBase up to 0x8000 carry no character for a
    // mark to join.
    if (base < 0x20 || (base >= extendedKeyBase && base < 0x8000)) return 0;
    unsigned char bytes[2];
    int length = 0;
    // A key of 0x82A9 becomes the bytes 82 A9, while 0x61 stays one byte.
    if (base >= 0x8000) bytes[length++] = static_cast<unsigned char>(base >> 8);
    bytes[length++] = static_cast<unsigned char>(base & 0xFF);
    return codec.combine(bytes, length, static_cast<unsigned char>(mark >> 8),
                         static_cast<unsigned char>(mark & 0xFF));
}

}  // namespace platform
