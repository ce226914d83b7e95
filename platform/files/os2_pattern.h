#pragma once

#include <cstddef>

namespace platform {

// How the bytes of a name form characters, for `?` and for case folding.
enum class NameCharset { singleByte, shiftJis };

// A byte as the match compares single-byte characters: ASCII letters in upper case.
inline unsigned char foldedByte(unsigned char byte) {
    return (byte >= 'a' && byte <= 'z') ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

// Matches a name against a pattern as OS/2 does: letters without regard to case, `*` any
// run of characters, `?` exactly one character (a double-byte character counts as one).
bool os2NameMatches(const char* pattern, std::size_t patternLength, const char* name,
                    std::size_t nameLength, NameCharset charset);

}  // namespace platform
