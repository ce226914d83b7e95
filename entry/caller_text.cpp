/*
 * Carries texts between the caller's encoding and the line's, opening a converter for each text
 * that needs one. Unless the setting is exactly "locale" and the locale's encoding is not
 * Shift_JIS, bytes pass through unchanged and unchecked.
 */
#include "entry/caller_text.h"

#include <cstdlib>
#include <cstring>

#include "platform/encoding/iconv_handle.h"

CallerText CallerText::fromEnvironment() {
    const char* setting = std::getenv("QUORLINE_CODESET");
    if (setting == nullptr || std::strcmp(setting, "locale") != 0) return CallerText();
    return CallerText(platform::codesetFromEnvironment());
}

CallerText::CallerText(const platform::Codeset& codeset) : locale(true), codeset(codeset) {}

bool CallerText::intoLine(std::string& text) const {
    if (!converts() || platform::isAsciiText(text.data(), text.size())) return true;
    // The target encoding comes first, then the source, as with iconv_open.
    const platform::IconvHandle toSjis(platform::shiftJisIconvName, codeset.iconvName);
    // Converted into a separate string, so a failure leaves the caller's text as it was.
    std::string sjis;
    if (!toSjis.convertText(text.data(), text.size(), sjis)) return false;
    text = std::move(sjis);
    return true;
}

bool CallerText::fromLine(const char* sjis, std::size_t length, std::string& out) const {
    if (!converts()) {
        out.assign(sjis, length);
        return true;
    }
    const platform::IconvHandle fromSjis(codeset.iconvName, platform::shiftJisIconvName);
    return fromSjis.convertText(sjis, length, out);
}
