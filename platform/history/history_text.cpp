#include "platform/history/history_text.h"

#include <cstring>

#include "common/char_class.h"
#include "platform/encoding/codeset.h"

namespace platform {

namespace {

bool needsHexEscape(unsigned char byte) {
    return (byte < 0x20 && byte != '\t') || byte == 0x7F;
}

void appendHex(unsigned char byte, std::string& out) {
    static const char digits[] = "0123456789ABCDEF";
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 0x0F];
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The escape at line[at] (a backslash) appended to out; returns the index after it.
std::size_t takeEscape(const char* line, std::size_t at, std::size_t length, std::string& out) {
    const char next = at + 1 < length ? line[at + 1] : '\0';
    if (next == '\\' || next == 'n') {
        out += next == 'n' ? '\n' : '\\';
        return at + 2;
    }
    if (next == 'x' && at + 3 < length) {
        const int high = hexValue(line[at + 2]), low = hexValue(line[at + 3]);
        if (high >= 0 && low >= 0) {
            out += static_cast<char>(high * 16 + low);
            return at + 4;
        }
    }
    out += '\\';
    return at + 1;
}

}  // namespace

HistoryText::HistoryText() : HistoryText(codesetFromEnvironment(), callerTakesLocaleText()) {}

HistoryText::HistoryText(const Codeset& codeset, bool taking)
    : codec(codeset, taking), localeIsShiftJis(codeset.kind == CodesetKind::shiftJis) {}

std::string HistoryText::encode(const char* sjis, std::size_t length) const {
    std::string out;
    out.reserve(length);
    for (std::size_t at = 0; at < length;) {
        const auto byte = static_cast<unsigned char>(sjis[at]);
        const std::size_t step = static_cast<std::size_t>(sjisCharLength(sjis + at, length - at));
        if (byte == '\\') {
            out += "\\\\";
        } else if (byte == '\n') {
            out += "\\n";
        } else if (needsHexEscape(byte)) {
            appendHex(byte, out);
        } else if (byte < 0x80) {
            out += static_cast<char>(byte);
        } else if (!appendRoundTrip(sjis + at, step, out)) {
            for (std::size_t k = 0; k < step; ++k)
                appendHex(static_cast<unsigned char>(sjis[at + k]), out);
        }
        at += step;
    }
    return out;
}

// A character is written as text only when reading it back gives the same bytes: some
// Shift_JIS characters share one form in the locale's encoding with another.
bool HistoryText::appendRoundTrip(const char* character, std::size_t length,
                                  std::string& out) const {
    std::string there, back;
    const auto* bytes = reinterpret_cast<const unsigned char*>(character);
    if (!codec.characterFromLine(bytes, static_cast<int>(length), there)) return false;
    // An extra code and its character are one to one for the process.
    if (!codec.isGivenCode(bytes, static_cast<int>(length))) {
        codec.toLine(there.data(), there.size(), back, LineCodec::Invalid::fail);
        if (back.compare(0, std::string::npos, character, length) != 0) return false;
    }
    out += there;
    return true;
}

std::string HistoryText::decode(const char* line, std::size_t length) const {
    std::string out;
    decode(line, length, out);
    return out;
}

void HistoryText::decode(const char* line, std::size_t length, std::string& out) const {
    out.clear();
    for (std::size_t at = 0; at < length;) {
        const std::size_t escape = nextBackslash(line, at, length);
        appendText(line + at, escape - at, out);
        at = escape < length ? takeEscape(line, escape, length, out) : length;
    }
}

// In a Shift_JIS file a trail byte may be the code of a backslash; in the other codesets
// no byte of a character ever is.
std::size_t HistoryText::nextBackslash(const char* line, std::size_t at, std::size_t length) const {
    if (!localeIsShiftJis) {
        const void* found = std::memchr(line + at, '\\', length - at);
        return found ? static_cast<const char*>(found) - line : length;
    }
    while (at < length && line[at] != '\\') at += sjisCharLength(line + at, length - at);
    return at;
}

// Text of the line between escapes; bytes that are no character of the locale's encoding
// (a file written by hand) are kept as they are.
void HistoryText::appendText(const char* text, std::size_t length, std::string& out) const {
    if (localeIsShiftJis || isAsciiText(text, length))
        out.append(text, length);
    else
        codec.toLine(text, length, out, LineCodec::Invalid::keep);
}

}  // namespace platform
