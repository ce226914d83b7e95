#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/encoding/codeset.h"
#include "platform/encoding/extra_codes.h"
#include "platform/encoding/iconv_handle.h"

namespace platform {

// Text between the locale's encoding and the line's Shift_JIS, for every crossing: the
// terminal, the caller's texts, the history file and file names. A character Shift_JIS
// lacks crosses as its code in the extra codes' table; a letter followed by combining
// marks is one character then. Only while the caller takes the locale's text
// (QUORLINE_CODESET=locale) does text from the locale take codes; without, it crosses
// as it did before there were codes (a character Shift_JIS lacks is refused). Codes
// given out cross back into the locale's text either way.
class LineCodec {
  public:
    LineCodec(const Codeset& codeset, bool taking, ExtraCodes& table = ExtraCodes::process());

    // What to do with bytes that are no character of the locale's encoding.
    enum class Invalid { fail, drop, keep };
    struct Outcome {
        bool valid = true;        // false: Invalid::fail met such bytes
        std::size_t refused = 0;  // characters with no Shift_JIS form and no code to take
    };
    // Appends the text in Shift_JIS. A refused character is left out (with Invalid::keep
    // its bytes stay, as a file written by hand keeps them).
    Outcome toLine(const char* text, std::size_t length, std::string& out, Invalid invalid) const;
    // Appends the line's text in the locale's encoding; false when a character has no
    // form there (out then holds what came before it).
    bool fromLine(const char* sjis, std::size_t length, std::string& out) const;
    // One Shift_JIS character (1 or 2 bytes) in the locale's encoding, appended; false
    // when it has none (or is no valid character).
    bool characterFromLine(const unsigned char* sjis, int length, std::string& out) const;

    // The code of a character followed by a mark that came as a code of its own (typed
    // after it): both as one character, or 0 when they cannot be one.
    std::uint16_t combine(const unsigned char* base, int baseLength, unsigned char markLead,
                          unsigned char markTrail) const;
    bool isMark(unsigned char lead, unsigned char trail) const { return table.isMark(lead, trail); }
    // Whether a Shift_JIS character (1 or 2 bytes) is a code given out.
    bool isGivenCode(const unsigned char* sjis, int length) const {
        return length == 2 && ExtraCodes::isCodeLead(sjis[0]) && table.textOf(sjis[0], sjis[1]);
    }

    bool taking() const { return takes; }

  private:
    bool identity() const { return kind == CodesetKind::shiftJis; }
    std::size_t characterLength(const char* text, std::size_t left) const;  // 0: invalid
    std::size_t marksAfter(const char* text, std::size_t left) const;       // their bytes
    bool toUtf8(const char* text, std::size_t length, std::string& out) const;
    bool fromUtf8(const std::string& utf8, std::string& out) const;
    std::uint16_t codeOf(const std::string& utf8) const;
    bool holdsCodes(const char* sjis, std::size_t length) const;  // any user-defined area code
    bool holdsGivenCodes(const char* sjis, std::size_t length) const;
    void slowToLine(const char* text, std::size_t length, std::string& out, Invalid invalid,
                    Outcome& outcome) const;

    CodesetKind kind;
    std::string iconvName;
    bool takes;
    ExtraCodes& table;
    // Opened at the first text that needs them: ASCII needs none (a Tab among ASCII names
    // opens no converter).
    const IconvHandle& intoLine() const;
    const IconvHandle& outOfLine() const;
    mutable std::unique_ptr<IconvHandle> toSjis, fromSjis;
    // For codesets other than UTF-8, opened at the first character that needs them.
    mutable std::unique_ptr<IconvHandle> intoUtf8, outOfUtf8;
};

// A mark's code typed after a character already in the line: the code of both as one
// character, in the locale and with the caller's setting of the moment; 0 when the two
// cannot be one (the second is no mark, codes are not taken, ...).
std::uint16_t markJoinedTo(const unsigned char* base, int baseLength, unsigned char markLead,
                           unsigned char markTrail);

}  // namespace platform
