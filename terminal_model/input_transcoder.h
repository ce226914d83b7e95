#pragma once

#include <string>

#include "common/key_code.h"
#include "platform/encoding/codeset.h"
#include "platform/encoding/line_codec.h"

namespace platform {

// Turns typed characters in the terminal's codeset into Shift_JIS bytes, one character
// at a time. A character with no Shift_JIS form takes its extra code while taking is on
// (the caller takes the locale's text), else it is refused; an invalid byte sequence
// gives nothing, and the byte that shows a sequence broken starts afresh.
class InputTranscoder {
  public:
    explicit InputTranscoder(const Codeset& codeset, bool taking = false);

    // Appends the Shift_JIS bytes of the character this byte completes, if any; true
    // when it completed a character that was refused.
    bool feed(unsigned char byte, std::string& out);
    // A character key and a mark's key after it (a mark typed or read on its own, with
    // its own code): the key of both as one character, or 0 when they cannot be one.
    KeyCode combine(KeyCode base, KeyCode mark) const;
    // Drops a character begun but not finished.
    void reset() { partial.clear(); }
    bool midCharacter() const { return !partial.empty(); }

  private:
    int expectedLength(unsigned char first) const;  // 0: not a valid first byte
    bool continues(unsigned char byte) const;
    bool finish(std::string& out);

    CodesetKind kind;
    LineCodec codec;
    std::string partial;
    int wanted = 0;
};

}  // namespace platform
