/*
 * Turns text in a given codeset into Shift-JIS one character at a time, so that input which cannot
 * be converted costs only itself. The conversion loop copies ASCII bytes, measures the next
 * character and hands just those bytes to iconv; a length of 0 means that no whole character
 * starts there. Text already in Shift-JIS is appended unchanged and needs no converter.
 */
#include "terminal_model/data_text.h"

#include <algorithm>

namespace platform {

namespace {

constexpr std::size_t longestCharacter = 4;

bool inRange(unsigned char b, unsigned char low, unsigned char high) {
    return b >= low && b <= high;
}

// A lead byte of UTF-8 and the continuation bytes it needs.
std::size_t utf8Length(const unsigned char* p, std::size_t left) {
    // C0 and C1 are left out because they could only begin overlong forms.
    const std::size_t length = inRange(p[0], 0xC2, 0xDF)   ? 2
                               : inRange(p[0], 0xE0, 0xEF) ? 3
                               : inRange(p[0], 0xF0, 0xF4) ? 4
                                                           : 0;
    if (length == 0 || length > left) return 0;
    for (std::size_t i = 1; i < length; ++i)
        if (!inRange(p[i], 0x80, 0xBF)) return 0;
    return length;
}

std::size_t eucLength(const unsigned char* p, std::size_t left) {
    if (p[0] == 0x8E) return left >= 2 && inRange(p[1], 0xA1, 0xDF) ? 2 : 0;
    // 8F leads a three-byte character: 8F B0 A1 gives 3, but 0 when only two bytes are left.
    const std::size_t length = p[0] == 0x8F ? 3 : inRange(p[0], 0xA1, 0xFE) ? 2 : 0;
    if (length == 0 || length > left) return 0;
    for (std::size_t i = 1; i < length; ++i)
        if (!inRange(p[i], 0xA1, 0xFE)) return 0;
    return length;
}

}  // namespace

DataTranscoder::DataTranscoder(const Codeset& codeset) : kind(codeset.kind) {
    if (kind != CodesetKind::shiftJis) toSjis = IconvHandle(shiftJisIconvName, codeset.iconvName);
}

std::size_t DataTranscoder::characterLength(const unsigned char* p, std::size_t left) const {
    switch (kind) {
        case CodesetKind::utf8:
            return utf8Length(p, left);
        case CodesetKind::eucJp:
            return eucLength(p, left);
        case CodesetKind::shiftJis:
            return 1;
        case CodesetKind::other:
            break;
    }
    // A codeset whose lengths are not known here: the shortest run iconv takes.
    std::string ignored;
    for (std::size_t n = 1; n <= std::min(left, longestCharacter); ++n)
        if (toSjis.convert(reinterpret_cast<const char*>(p), n, ignored)) return n;
    return 0;
}

void DataTranscoder::convert(const std::string& text, std::string& out) const {
    if (kind == CodesetKind::shiftJis) {
        out += text;
        return;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    for (std::size_t at = 0; at < size;) {
        if (p[at] < 0x80) {
            out += static_cast<char>(p[at++]);
            continue;
        }
        const std::size_t length = characterLength(p + at, size - at);
        if (length == 0) {
            // The byte is kept and the scan resumes at the next one: in UTF-8, E3 81 41 yields E3,
            // 81 and then the ASCII 41.
            out += static_cast<char>(p[at++]);
            continue;
        }
        // When iconv refuses a whole character, one geta stands for all its bytes.
        if (!toSjis.convert(reinterpret_cast<const char*>(p + at), length, out)) out += geta;
        at += length;
    }
}

}  // namespace platform
