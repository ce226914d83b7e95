#include "terminal_model/output_encoder.h"

#include "platform/encoding/utf8_text.h"
#include "terminal_model/char_width.h"

namespace platform {

namespace {

bool isControl(unsigned char b) {
    return b < 0x20 || b == 0x7F;
}

// Decodes the code points of a UTF-8 text and adds up their widths.
int utf8Width(const std::string& text, int ambiguousWidth) {
    int width = 0;
    for (std::size_t i = 0; i < text.size();) {
        int length = 0;
        const char32_t c = utf8CodePoint(text.data() + i, text.size() - i, length);
        width += characterWidth(c, ambiguousWidth);
        i += static_cast<std::size_t>(length);
    }
    return width;
}

}  // namespace

OutputEncoder::OutputEncoder(const Codeset& codeset, int ambiguousWidth)
    : kind(codeset.kind), ambiguousWidth(ambiguousWidth), codec(codeset, false) {
    if (kind != CodesetKind::shiftJis) fromSjis = IconvHandle(codeset.iconvName, shiftJisIconvName);
}

int OutputEncoder::widthOf(const std::string& encoded) const {
    switch (kind) {
        case CodesetKind::utf8:
            return utf8Width(encoded, ambiguousWidth);
        case CodesetKind::eucJp:
            // SS2 half-width kana: two bytes, one column; SS3 JIS X 0212: three, two.
            if (!encoded.empty() && static_cast<unsigned char>(encoded[0]) == 0x8E) return 1;
            if (!encoded.empty() && static_cast<unsigned char>(encoded[0]) == 0x8F) return 2;
            return static_cast<int>(encoded.size());
        default:
            return static_cast<int>(encoded.size());
    }
}

int OutputEncoder::character(const unsigned char* sjis, int length, std::string& out) const {
    if (length == 1 && isControl(sjis[0])) {
        out += placeholder;
        return 1;
    }
    return characterOrControl(sjis, length, out);
}

int OutputEncoder::characterOrControl(const unsigned char* sjis, int length,
                                      std::string& out) const {
    if (sjis[0] < 0x80 || kind == CodesetKind::shiftJis) {
        out.append(reinterpret_cast<const char*>(sjis), length);
        return length;
    }
    if (codec.isGivenCode(sjis, length)) return extraCharacter(sjis, out);
    const Glyph& glyph = glyphOf(sjis, length);
    if (glyph.width == 0 || glyph.width > length) {
        out.append(length, placeholder);
        return 1;
    }
    out.append(glyph.bytes, glyph.length);
    out.append(length - glyph.width, ' ');
    return glyph.width;
}

// A character with an extra code, drawn in its own width and padded to two columns. One
// that is only marks is drawn on a blank of its own: terminals differ on which cell a mark
// written after a cursor movement joins. One wider than two columns cannot be shown.
int OutputEncoder::extraCharacter(const unsigned char* code, std::string& out) const {
    std::string encoded;
    int width = codec.characterFromLine(code, 2, encoded) ? widthOf(encoded) : 3;
    if (width == 0) {
        encoded.insert(0, 1, ' ');
        width = 1;
    }
    if (width > 2) {
        out.append(2, placeholder);
        return 1;
    }
    out += encoded;
    out.append(2 - width, ' ');
    return width;
}

// A redraw shows the same few characters again and again: each is converted once.
const OutputEncoder::Glyph& OutputEncoder::glyphOf(const unsigned char* sjis, int length) const {
    const std::size_t index = length == 2 ? 256 + ((sjis[0] & 0x7F) << 8 | sjis[1]) : sjis[0];
    if (!glyphs) glyphs = std::make_unique<Glyph[]>(glyphCount);
    Glyph& glyph = glyphs[index];
    if (glyph.known) return glyph;
    std::string encoded;
    glyph = Glyph{};
    glyph.known = true;
    if (fromSjis.convert(reinterpret_cast<const char*>(sjis), length, encoded) &&
        encoded.size() <= sizeof glyph.bytes) {
        glyph.width = static_cast<std::int8_t>(widthOf(encoded));
        glyph.length = static_cast<std::uint8_t>(encoded.size());
        encoded.copy(glyph.bytes, encoded.size());
    }
    return glyph;
}

}  // namespace platform
