/*
 * Converts names with iconv but passes pure ASCII straight through, so a converter whose
 * descriptor failed to open still serves ASCII names.
 */
#include "platform/files/name_converter.h"

namespace platform {

NameConverter::NameConverter(const char* from, const char* to) : descriptor(iconv_open(to, from)) {}

NameConverter::~NameConverter() {
    if (usable()) iconv_close(descriptor);
}

bool isAsciiText(const char* text, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
    return true;
}

bool NameConverter::convert(const char* name, std::size_t length, std::string& out) {
    // Every encoding this layer serves keeps ASCII as it is; most names are ASCII.
    if (isAsciiText(name, length)) {
        out.assign(name, length);
        return true;
    }
    if (!usable()) return false;
    // Resets the shift state, which an earlier name that failed midway may have left changed.
    iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
    // A 10-byte name gets 48 bytes; a result that outgrows its room makes iconv fail, and so the
    // conversion.
    out.assign(length * 4 + 8, '\0');
    char* in = const_cast<char*>(name);
    std::size_t inLeft = length;
    char* dst = &out[0];
    std::size_t outLeft = out.size();
    // The second call writes any closing shift sequence.
    if (iconv(descriptor, &in, &inLeft, &dst, &outLeft) == static_cast<std::size_t>(-1) ||
        iconv(descriptor, nullptr, nullptr, &dst, &outLeft) == static_cast<std::size_t>(-1))
        return false;
    out.resize(out.size() - outLeft);
    return true;
}

}  // namespace platform
