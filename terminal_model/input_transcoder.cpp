#include "terminal_model/input_transcoder.h"

#include "common/char_class.h"

namespace platform {

namespace {

constexpr std::size_t otherLimit = 6;  // longest character of any codeset iconv knows

}  // namespace

InputTranscoder::InputTranscoder(const Codeset& codeset) : kind(codeset.kind) {
    if (kind != CodesetKind::shiftJis) toSjis = IconvHandle(shiftJisIconvName, codeset.iconvName);
}

int InputTranscoder::expectedLength(unsigned char b) const {
    switch (kind) {
        case CodesetKind::shiftJis:
            if (isSjisLeadByte(b)) return 2;
            return (b < 0x80 || isSjisHalfWidthKatakana(b)) ? 1 : 0;
        case CodesetKind::utf8:
            if (b < 0x80) return 1;
            if (b >= 0xC2 && b <= 0xDF) return 2;
            if (b >= 0xE0 && b <= 0xEF) return 3;
            if (b >= 0xF0 && b <= 0xF4) return 4;
            return 0;
        case CodesetKind::eucJp:
            if (b < 0x80) return 1;
            if (b == 0x8E || (b >= 0xA1 && b <= 0xFE)) return 2;
            if (b == 0x8F) return 3;
            return 0;
        case CodesetKind::other:
            return b < 0x80 ? 1 : -1;  // -1: as long as iconv finds it incomplete
    }
    return 0;
}

bool InputTranscoder::continues(unsigned char b) const {
    switch (kind) {
        case CodesetKind::shiftJis:
            return isSjisTrailByte(b);
        case CodesetKind::utf8:
            return b >= 0x80 && b <= 0xBF;
        case CodesetKind::eucJp:
            return b >= 0xA1 && b <= 0xFE;
        case CodesetKind::other:
            return b >= 0x80 || partial.size() == 1;  // trail bytes of double-byte sets
    }
    return false;
}

void InputTranscoder::feed(unsigned char byte, std::string& out) {
    if (!partial.empty()) {
        if (continues(byte)) {
            partial += static_cast<char>(byte);
            finish(out);
            return;
        }
        partial.clear();  // broken: the new byte may start a character of its own
    }
    int length = expectedLength(byte);
    if (length == 0) return;
    if (length == 1) {
        out += static_cast<char>(byte);
        return;
    }
    wanted = length;
    partial = static_cast<char>(byte);
    if (wanted < 0) finish(out);  // a single-byte character of another codeset
}

void InputTranscoder::finish(std::string& out) {
    if (wanted > 0) {
        if (static_cast<int>(partial.size()) < wanted) return;
        if (kind == CodesetKind::shiftJis)
            out += partial;
        else
            toSjis.convert(partial.data(), partial.size(), out);
        partial.clear();
        return;
    }
    // A codeset whose lengths we do not know: try until iconv takes it.
    std::string converted;
    if (toSjis.convert(partial.data(), partial.size(), converted)) {
        out += converted;
        partial.clear();
    } else if (partial.size() >= otherLimit) {
        partial.clear();
    }
}

}  // namespace platform
