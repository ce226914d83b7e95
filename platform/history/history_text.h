#pragma once

#include <cstddef>
#include <string>

#include "platform/encoding/codeset.h"
#include "platform/encoding/line_codec.h"

namespace platform {

// An entry's Shift_JIS bytes as one line of the history file, and back: readable text in
// the locale's encoding, with these escapes so that every entry returns byte for byte:
//   \\   a backslash          \n   a line feed
//   \xHH a byte that is no character there, or a control byte other than tab
// Any other backslash in a line written by hand is taken as it stands.
// A character Shift_JIS lacks is written as itself through its extra code, and read back
// into one while taking is on (the caller takes the locale's text).
class HistoryText {
  public:
    HistoryText();  // the locale's codeset and the caller's setting
    HistoryText(const Codeset& codeset, bool taking);

    std::string encode(const char* sjis, std::size_t length) const;
    std::string decode(const char* line, std::size_t length) const;
    void decode(const char* line, std::size_t length, std::string& out) const;  // replaces out

  private:
    bool appendRoundTrip(const char* character, std::size_t length, std::string& out) const;
    void appendText(const char* text, std::size_t length, std::string& out) const;
    std::size_t nextBackslash(const char* line, std::size_t at, std::size_t length) const;

    LineCodec codec;
    bool localeIsShiftJis;
};

}  // namespace platform
