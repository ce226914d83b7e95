#include "entry/caller_text.h"

#include "platform/encoding/iconv_handle.h"
#include "platform/encoding/line_codec.h"

CallerText CallerText::fromEnvironment() {
    if (!platform::callerTakesLocaleText()) return CallerText();
    return CallerText(platform::codesetFromEnvironment());
}

CallerText::CallerText(const platform::Codeset& codeset) : locale(true), codeset(codeset) {}

bool CallerText::intoLine(std::string& text) const {
    if (!locale || platform::isAsciiText(text.data(), text.size())) return true;
    if (!converts()) return isLocaleText(text);
    const platform::LineCodec codec(codeset, true);
    std::string sjis;
    const platform::LineCodec::Outcome outcome =
        codec.toLine(text.data(), text.size(), sjis, platform::LineCodec::Invalid::fail);
    if (!outcome.valid || outcome.refused > 0) return false;
    text = std::move(sjis);
    return true;
}

// A Shift_JIS locale's text is the line's as it stands, once it is text at all: a byte that
// is no character of it (FF, a lone lead byte, a lead byte with no trail byte behind it)
// fails as it does in the other locales.
bool CallerText::isLocaleText(const std::string& text) const {
    std::string decoded;
    return platform::IconvHandle("UTF-8", codeset.iconvName)
        .convertText(text.data(), text.size(), decoded);
}

bool CallerText::fromLine(const char* sjis, std::size_t length, std::string& out) const {
    if (!converts()) {
        out.assign(sjis, length);
        return true;
    }
    out.clear();
    return platform::LineCodec(codeset, true).fromLine(sjis, length, out);
}
