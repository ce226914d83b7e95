/*
 * Converts text between the locale's codeset and the Shift_JIS line, with codes from the shared
 * ExtraCodes table standing in for what Shift_JIS cannot hold. Both directions first try to pass
 * the text through unchanged or to hand it whole to iconv. Otherwise toLine falls back to
 * slowToLine, which works character by character and may add to the table, and fromLine splits the
 * text at the given codes and puts back the characters they stand for. UTF-8 is the common form in
 * which the table's entries are stored and looked up.
 */
#include "platform/encoding/line_codec.h"

#include "common/char_class.h"
#include "platform/encoding/utf8_text.h"

namespace platform {

namespace {

constexpr std::size_t longestCharacter = 6;  // of any codeset iconv knows

bool inRange(unsigned char b, unsigned char low, unsigned char high) {
    return b >= low && b <= high;
}

// Gives 0 for a lead byte that starts no character, a character cut off by the end of the text, or
// a later byte outside A1 to FE. A4 A2 gives 2, A4 41 gives 0.
std::size_t eucLength(const unsigned char* p, std::size_t left) {
    const std::size_t length = p[0] == 0x8F                                  ? 3
                               : (p[0] == 0x8E || inRange(p[0], 0xA1, 0xFE)) ? 2
                                                                             : 0;
    if (length == 0 || length > left) return 0;
    for (std::size_t i = 1; i < length; ++i)
        if (!inRange(p[i], 0xA1, 0xFE)) return 0;
    return length;
}

// A character a mark may sit on: not a control, which is drawn as a placeholder.
bool carriesMarks(const char* text, std::size_t length) {
    const auto first = static_cast<unsigned char>(text[0]);
    return length > 1 || (first >= 0x20 && first != 0x7F);
}

// The lead byte goes first, as textOf expects it back: F040 is written as F0, then 40.
void appendCode(std::uint16_t code, std::string& out) {
    out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
}

}  // namespace

LineCodec::LineCodec(const Codeset& codeset, bool taking, ExtraCodes& table)
    : kind(codeset.kind), iconvName(codeset.iconvName), takes(taking), table(table) {}

// Opened at the first need and then kept. toLine returns before this for text that is all ASCII.
const IconvHandle& LineCodec::intoLine() const {
    if (!toSjis) toSjis = std::make_unique<IconvHandle>(shiftJisIconvName, iconvName);
    return *toSjis;
}

const IconvHandle& LineCodec::outOfLine() const {
    if (!fromSjis) fromSjis = std::make_unique<IconvHandle>(iconvName, shiftJisIconvName);
    return *fromSjis;
}

// Gives 0 when no character starts here. At least one byte must be left, as the first is read
// unchecked.
std::size_t LineCodec::characterLength(const char* text, std::size_t left) const {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    if (p[0] < 0x80) return 1;
    if (kind == CodesetKind::utf8) {
        int length = 0;
        utf8CodePoint(text, left, length);
        return length > 1 ? static_cast<std::size_t>(length) : 0;
    }
    if (kind == CodesetKind::eucJp) return eucLength(p, left);
    // With no length rule for the remaining codesets, the shortest run of bytes that iconv accepts
    // is taken as the character.
    std::string ignored;
    for (std::size_t n = 1; n <= std::min(left, longestCharacter); ++n)
        if (toUtf8(text, n, ignored)) return n;
    return 0;
}

// Only UTF-8 of the codesets served has combining marks.
std::size_t LineCodec::marksAfter(const char* text, std::size_t left) const {
    if (kind != CodesetKind::utf8) return 0;
    std::size_t at = 0;
    // U+0300, the first combining diacritical mark, is CC 80 in UTF-8, so a lower byte ends the
    // run without being decoded.
    while (at < left && static_cast<unsigned char>(text[at]) >= 0xCC) {
        int length = 0;
        const char32_t c = utf8CodePoint(text + at, left - at, length);
        if (length == 1 || !isCombiningMark(c)) break;
        at += static_cast<std::size_t>(length);
    }
    return at;
}

// Replaces out, where fromUtf8 appends to it. UTF-8 is copied unchecked, so its validity has to
// come from characterLength.
bool LineCodec::toUtf8(const char* text, std::size_t length, std::string& out) const {
    if (kind == CodesetKind::utf8) {
        out.assign(text, length);
        return true;
    }
    if (!intoUtf8) intoUtf8 = std::make_unique<IconvHandle>("UTF-8", iconvName);
    out.clear();
    return intoUtf8->convertText(text, length, out);
}

bool LineCodec::fromUtf8(const std::string& utf8, std::string& out) const {
    if (kind == CodesetKind::utf8) {
        out += utf8;
        return true;
    }
    if (!outOfUtf8) outOfUtf8 = std::make_unique<IconvHandle>(iconvName, "UTF-8");
    // Converted apart, because convertText clears its output and out may already hold earlier
    // text.
    std::string converted;
    if (!outOfUtf8->convertText(utf8.data(), utf8.size(), converted)) return false;
    out += converted;
    return true;
}

// Gives 0 when this codec takes no codes or the table has none left. Though const, it can add an
// entry to the shared table.
std::uint16_t LineCodec::codeOf(const std::string& utf8) const {
    return takes ? table.add(utf8) : 0;
}

// Goes by whole characters, since F0 to F9 are also trail bytes: in 88 F0 the second byte starts
// no code. This tests for the area alone, given out or not, while holdsGivenCodes asks the table.
bool LineCodec::holdsCodes(const char* sjis, std::size_t length) const {
    for (std::size_t at = 0; at < length;) {
        const int step = sjisCharLength(sjis + at, length - at);
        if (step == 2 && ExtraCodes::isCodeLead(static_cast<unsigned char>(sjis[at]))) return true;
        at += static_cast<std::size_t>(step);
    }
    return false;
}

bool LineCodec::holdsGivenCodes(const char* sjis, std::size_t length) const {
    if (table.size() == 0) return false;
    for (std::size_t at = 0; at < length;) {
        const int step = sjisCharLength(sjis + at, length - at);
        if (step == 2 && table.textOf(static_cast<unsigned char>(sjis[at]),
                                      static_cast<unsigned char>(sjis[at + 1])))
            return true;
        at += static_cast<std::size_t>(step);
    }
    return false;
}

LineCodec::Outcome LineCodec::toLine(const char* text, std::size_t length, std::string& out,
                                     Invalid invalid) const {
    Outcome outcome;
    if (identity() || isAsciiText(text, length)) {
        out.append(text, length);
        return outcome;
    }
    // Text whose every character Shift_JIS has converts in one go. While codes are taken,
    // a private-use character that iconv puts in the user-defined area takes one too, so
    // that it cannot pass for another.
    const std::size_t start = out.size();
    if (intoLine().appendText(text, length, out) &&
        (!takes || !holdsCodes(out.data() + start, out.size() - start)))
        return outcome;
    // A conversion can succeed and still be turned down for its user-defined codes. It has to be
    // dropped here, or slowToLine would append the same text a second time.
    out.resize(start);
    slowToLine(text, length, out, invalid, outcome);
    return outcome;
}

// Character by character: a letter with marks after it, or a character Shift_JIS lacks
// (a private-use one included), crosses as a code.
void LineCodec::slowToLine(const char* text, std::size_t length, std::string& out, Invalid invalid,
                           Outcome& outcome) const {
    std::string utf8, sjis;
    for (std::size_t at = 0; at < length;) {
        std::size_t n = characterLength(text + at, length - at);
        // A sequence of the codeset's form that names no character (an unassigned EUC-JP
        // code) is as invalid as a broken one.
        if (n > 1 && !toUtf8(text + at, n, utf8)) n = 0;
        // Only one byte is passed over, so that a valid character right after a broken byte is
        // still found. Under Invalid::fail the characters converted before it stay in out.
        if (n == 0) {
            if (invalid == Invalid::fail) {
                outcome.valid = false;
                return;
            }
            if (invalid == Invalid::keep) out += text[at];
            ++at;
            continue;
        }
        const std::size_t marks =
            carriesMarks(text + at, n) ? marksAfter(text + at + n, length - at - n) : 0;
        // The letter and its marks share one table entry: "e" followed by CC 81 is three bytes of
        // UTF-8 and becomes one two-byte code. If no code is to be had, the letter is handled
        // alone below and the marks come round as characters of their own.
        if (marks > 0 && toUtf8(text + at, n + marks, utf8)) {
            if (const std::uint16_t code = codeOf(utf8)) {
                appendCode(code, out);
                at += n + marks;
                continue;
            }
        }
        sjis.clear();
        const bool converted = static_cast<unsigned char>(text[at]) < 0x80
                                   ? (sjis.assign(1, text[at]), true)
                                   : intoLine().convert(text + at, n, sjis);
        const bool inUserArea = converted && sjis.size() == 2 &&
                                ExtraCodes::isCodeLead(static_cast<unsigned char>(sjis[0]));
        // A result in the user-defined area is not accepted at once: a code from the table is
        // tried first, and iconv's own placing is used only when codeOf gives 0.
        if (converted && !inUserArea) {
            out += sjis;
        } else if (const std::uint16_t code = toUtf8(text + at, n, utf8) ? codeOf(utf8) : 0) {
            appendCode(code, out);
        } else if (inUserArea) {
            out += sjis;  // a private-use character, as iconv places it
        } else {
            // The character is well formed but has no place in the line, so it is counted and
            // outcome.valid is left alone, even under Invalid::fail.
            ++outcome.refused;
            if (invalid == Invalid::keep) out.append(text + at, n);
        }
        at += n;
    }
}

bool LineCodec::fromLine(const char* sjis, std::size_t length, std::string& out) const {
    if (identity() || isAsciiText(sjis, length)) {
        out.append(sjis, length);
        return true;
    }
    // Without given codes iconv can take the whole text, user-defined characters not in the table
    // included.
    if (!holdsGivenCodes(sjis, length)) return outOfLine().appendText(sjis, length, out);
    std::size_t runStart = 0;
    // Runs up to and including length, so that the last pass converts the run after the final
    // code. With F040 given out, 82 A0 F0 40 82 A2 is handled as bytes 0 to 1 by iconv, the
    // table's text for F040, then bytes 4 to 5 by iconv.
    for (std::size_t at = 0; at <= length;) {
        const int step = at < length ? sjisCharLength(sjis + at, length - at) : 0;
        const std::string* text = step == 2 ? table.textOf(static_cast<unsigned char>(sjis[at]),
                                                           static_cast<unsigned char>(sjis[at + 1]))
                                            : nullptr;
        if (at < length && !text) {
            at += static_cast<std::size_t>(step);
            continue;
        }
        // Text between two codes is converted in one piece; two codes side by side leave an empty
        // run, which is skipped.
        if (at > runStart && !outOfLine().appendText(sjis + runStart, at - runStart, out))
            return false;
        if (at == length) break;
        if (!fromUtf8(*text, out)) return false;
        at += 2;
        runStart = at;
    }
    return true;
}

bool LineCodec::characterFromLine(const unsigned char* sjis, int length, std::string& out) const {
    const char* bytes = reinterpret_cast<const char*>(sjis);
    // The table is asked before iconv, which knows nothing of the codes given out. A code not in
    // the table falls through to iconv.
    if (length == 2 && ExtraCodes::isCodeLead(sjis[0]))
        if (const std::string* text = table.textOf(sjis[0], sjis[1])) return fromUtf8(*text, out);
    // In Shift_JIS too: only a whole, valid character has a form.
    return outOfLine().convert(bytes, static_cast<std::size_t>(length), out);
}

// Joins a mark to the character before it and gives the code of the pair, or 0 when they cannot be
// joined. The base may itself be a code, so marks can pile up: a letter with one mark takes a
// second and gets a new code.
std::uint16_t LineCodec::combine(const unsigned char* base, int baseLength, unsigned char markLead,
                                 unsigned char markTrail) const {
    if (kind != CodesetKind::utf8 ||
        !carriesMarks(reinterpret_cast<const char*>(base), static_cast<std::size_t>(baseLength)))
        return 0;
    const std::string* mark = table.textOf(markLead, markTrail);
    std::string both;
    if (!mark || !characterFromLine(base, baseLength, both)) return 0;
    // Appending the mark's UTF-8 works only because the codeset is UTF-8 too, as tested above; the
    // result is then a valid key for the table.
    both += *mark;
    return codeOf(both);
}

std::uint16_t markJoinedTo(const unsigned char* base, int baseLength, unsigned char markLead,
                           unsigned char markTrail) {
    // Most characters are no mark: told before any iconv descriptor is opened.
    if (!ExtraCodes::process().isMark(markLead, markTrail) || !callerTakesLocaleText()) return 0;
    // The codec is built for this call alone, so a locale variable changed since the last call is
    // followed.
    return LineCodec(codesetFromEnvironment(), true).combine(base, baseLength, markLead, markTrail);
}

}  // namespace platform
