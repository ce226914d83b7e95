#pragma once

#include <string>

#include "platform/encoding/codeset.h"
#include "platform/encoding/iconv_handle.h"

namespace platform {

// Turns typed characters in the terminal's codeset into Shift_JIS bytes, one character
// at a time. A character with no Shift_JIS form, or an invalid byte sequence, gives
// nothing; the byte that shows a sequence broken starts afresh.
class InputTranscoder {
  public:
    explicit InputTranscoder(const Codeset& codeset);

    // Appends the Shift_JIS bytes of the character this byte completes, if any.
    void feed(unsigned char byte, std::string& out);
    // Drops a character begun but not finished.
    void reset() { partial.clear(); }
    bool midCharacter() const { return !partial.empty(); }

  private:
    int expectedLength(unsigned char first) const;  // 0: not a valid first byte
    bool continues(unsigned char byte) const;
    void finish(std::string& out);

    CodesetKind kind;
    IconvHandle toSjis;
    std::string partial;
    int wanted = 0;
};

}  // namespace platform
