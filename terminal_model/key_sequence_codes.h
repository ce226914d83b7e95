#pragma once

#include <string_view>
#include <vector>

#include "common/key_code.h"

// The keys a terminal's bytes make, decoded as the keyboard decodes them (key_decoder.h):
// an init file's "\e[5~" is the key PageUp sends. Text bytes are ASCII, or with
// shiftJisText Shift_JIS characters too (a lead and its trail one key); false, and no
// codes, when the bytes hold another byte or make no key at all.
bool keyCodesOfSequence(std::string_view bytes, std::vector<KeyCode>& codes,
                        bool shiftJisText = false);
