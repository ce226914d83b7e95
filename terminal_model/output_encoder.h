#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/encoding/codeset.h"
#include "platform/encoding/iconv_handle.h"
#include "platform/encoding/line_codec.h"

namespace platform {

// Puts one Shift_JIS character into the terminal's codeset so that it takes exactly as
// many screen columns as it has bytes: narrower forms are padded with spaces, and a
// character the terminal cannot show becomes that many placeholders.
class OutputEncoder {
  public:
    static constexpr char placeholder = '?';

    OutputEncoder(const Codeset& codeset, int ambiguousWidth);

    // length is 1 or 2; a control byte is shown as a placeholder. The result is the width
    // of the first glyph written: length, or 1 when the character became a narrower glyph
    // and padding or placeholders, which the terminal wraps one column at a time.
    int character(const unsigned char* sjis, int length, std::string& out) const;
    // The same, but a control byte passes as it is (a caller's text).
    int characterOrControl(const unsigned char* sjis, int length, std::string& out) const;

  private:
    // A character in the terminal's codeset and its width there; width 0: none.
    struct Glyph {
        bool known = false;
        std::uint8_t length = 0;
        std::int8_t width = 0;
        char bytes[5] = {};
    };
    // Single bytes, then lead bytes 0x80 to 0xFF with every trail byte.
    static constexpr std::size_t glyphCount = 256 + 128 * 256;

    int widthOf(const std::string& encoded) const;
    const Glyph& glyphOf(const unsigned char* sjis, int length) const;
    int extraCharacter(const unsigned char* code, std::string& out) const;

    CodesetKind kind;
    int ambiguousWidth;
    IconvHandle fromSjis;
    LineCodec codec;                          // for the characters with extra codes
    mutable std::unique_ptr<Glyph[]> glyphs;  // converted as they are first shown
};

}  // namespace platform
