#pragma once

#include <cstddef>
#include <string>

#include "platform/encoding/codeset.h"

// The encoding of the texts the caller hands over and gets back. By default they are
// Shift_JIS, as the editor holds its line; QUORLINE_CODESET=locale makes them the locale's
// encoding, converted here, at the function's edge, so that the editor inside keeps its
// Shift_JIS and its one byte a column.
class CallerText {
  public:
    // Read at every call: a REXX program may set the variable itself before a call.
    static CallerText fromEnvironment();

    CallerText() = default;  // Shift_JIS: nothing converted
    explicit CallerText(const platform::Codeset& codeset);

    // The caller's texts are in the locale's encoding (which may be Shift_JIS itself).
    bool inLocale() const { return locale; }

    // A prompt or an initial text into Shift_JIS, in place; false when it is no valid text
    // of the caller's encoding, or holds a character that Shift_JIS lacks once the extra
    // codes are all given out.
    bool intoLine(std::string& text) const;
    // The line into the caller's encoding; false when a character has no form there.
    bool fromLine(const char* sjis, std::size_t length, std::string& out) const;

  private:
    bool isLocaleText(const std::string& text) const;
    bool converts() const { return locale && codeset.kind != platform::CodesetKind::shiftJis; }

    bool locale = false;
    platform::Codeset codeset{platform::CodesetKind::shiftJis, platform::shiftJisIconvName};
};
