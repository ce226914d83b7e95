/*
 * Turns Shift_JIS into UTF-8 one character at a time through a shared decoder, opened on first
 * use; failures throw.
 */
#include "sjis_utf8.h"

#include <stdexcept>

#include "common/char_class.h"
#include "platform/encoding/iconv_handle.h"

namespace {

const platform::IconvHandle& sjisDecoder() {
    static const platform::IconvHandle decoder("UTF-8", "CP932");
    if (!decoder.valid()) throw std::runtime_error("iconv_open");
    return decoder;
}

}  // namespace

std::string sjisToUtf8(const std::string& sjis) {
    std::string utf8;
    for (std::size_t at = 0; at < sjis.size();) {
        // A lead byte at the very end has no partner and is converted alone, without reading past
        // the string.
        const std::size_t length =
            isSjisLeadByte(static_cast<unsigned char>(sjis[at])) && at + 1 < sjis.size() ? 2 : 1;
        if (!sjisDecoder().convert(sjis.data() + at, length, utf8)) {
            throw std::runtime_error("iconv: " + sjis);
        }
        at += length;
    }
    return utf8;
}
