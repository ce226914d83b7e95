/*
 * Matches wildcards in a single loop that backtracks only to the latest star, without recursion or
 * allocation. Both texts advance by whole characters, so the second byte of a Shift_JIS character
 * is not mistaken for a letter.
 */
#include "platform/files/os2_pattern.h"

#include "common/char_class.h"

namespace platform {

namespace {

// A view of one text that steps by whole characters.
struct CharCursor {
    const unsigned char* text;
    std::size_t length;
    NameCharset charset;

    std::size_t widthAt(std::size_t at) const {
        return charset == NameCharset::shiftJis ? sjisCharLength(text + at, length - at) : 1;
    }
};

bool sameChar(const CharCursor& a, std::size_t at, std::size_t aWidth, const CharCursor& b,
              std::size_t bt, std::size_t bWidth) {
    if (aWidth != bWidth) return false;
    if (aWidth == 1) return foldedByte(a.text[at]) == foldedByte(b.text[bt]);
    // Double-byte characters must agree exactly: folding a second byte of 0x61 to 0x41 would
    // equate two different characters.
    return a.text[at] == b.text[bt] && a.text[at + 1] == b.text[bt + 1];
}

bool isWildcard(const CharCursor& pattern, std::size_t at, std::size_t width, char wildcard) {
    return width == 1 && pattern.text[at] == static_cast<unsigned char>(wildcard);
}

}  // namespace

bool os2NameMatches(const char* patternText, std::size_t patternLength, const char* nameText,
                    std::size_t nameLength, NameCharset charset) {
    const CharCursor pattern{reinterpret_cast<const unsigned char*>(patternText), patternLength,
                             charset};
    const CharCursor name{reinterpret_cast<const unsigned char*>(nameText), nameLength, charset};
    std::size_t p = 0, n = 0;
    // Where to resume after the last `*` when the characters behind it stop matching.
    bool haveStar = false;
    std::size_t starP = 0, starN = 0;
    while (n < name.length) {
        if (p < pattern.length) {
            const std::size_t pw = pattern.widthAt(p), nw = name.widthAt(n);
            if (isWildcard(pattern, p, pw, '*')) {
                haveStar = true;
                // The star first stands for nothing; starP and starN mark where to retry if that
                // fails.
                starP = p += pw;
                starN = n;
                continue;
            }
            if (isWildcard(pattern, p, pw, '?') || sameChar(pattern, p, pw, name, n, nw)) {
                p += pw;
                n += nw;
                continue;
            }
        }
        if (!haveStar) return false;
        // The star takes one more character and matching restarts behind it. With `*ab` and `aab`,
        // `b` fails against the second `a`, starN becomes 1, and `ab` then matches.
        starN += name.widthAt(starN);
        n = starN;
        p = starP;
    }
    while (p < pattern.length && isWildcard(pattern, p, pattern.widthAt(p), '*')) p += 1;
    // Leftover stars match nothing, but other leftovers fail: `a*` matches `a`, `a?` does not.
    return p == pattern.length;
}

}  // namespace platform
