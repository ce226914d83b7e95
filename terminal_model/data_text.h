#pragma once

#include <string>

#include "platform/encoding/codeset.h"
#include "platform/encoding/iconv_handle.h"

namespace platform {

// Text that is data, not keys (a line from a pipe or a plain terminal), from the locale's
// codeset into Shift_JIS with every byte accounted for: a character that has no Shift_JIS
// form becomes the geta mark, a byte that starts no character stays as it is.
class DataTranscoder {
  public:
    static constexpr const char* geta = "\x81\xAC";

    explicit DataTranscoder(const Codeset& codeset);
    void convert(const std::string& text, std::string& out) const;

  private:
    // The bytes of the character at p, 0 when none starts there.
    std::size_t characterLength(const unsigned char* p, std::size_t left) const;

    CodesetKind kind;
    IconvHandle toSjis;
};

}  // namespace platform
