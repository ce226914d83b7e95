#include "entry/caller_text.h"

#include "platform/encoding/line_codec.h"

CallerText CallerText::fromEnvironment() {
    if (!platform::callerTakesLocaleText()) return CallerText();
    return CallerText(platform::codesetFromEnvironment());
}

CallerText::CallerText(const platform::Codeset& codeset) : locale(true), codeset(codeset) {}

bool CallerText::intoLine(std::string& text) const {
    if (!converts() || platform::isAsciiText(text.data(), text.size())) return true;
    const platform::LineCodec codec(codeset, true);
    std::string sjis;
    const platform::LineCodec::Outcome outcome =
        codec.toLine(text.data(), text.size(), sjis, platform::LineCodec::Invalid::fail);
    if (!outcome.valid || outcome.refused > 0) return false;
    text = std::move(sjis);
    return true;
}

bool CallerText::fromLine(const char* sjis, std::size_t length, std::string& out) const {
    if (!converts()) {
        out.assign(sjis, length);
        return true;
    }
    out.clear();
    return platform::LineCodec(codeset, true).fromLine(sjis, length, out);
}
