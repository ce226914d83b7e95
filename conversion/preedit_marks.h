#pragma once

#include <cstdint>

#include "terminal_model/text_mark.h"

// How a column of the preedit or the status row is drawn: the segment being converted
// reversed, the rest of the reading underlined.
using TextMark = platform::TextMark;

// Where the preedit goes on the line: pushing the text behind the cursor along (as input
// methods do), or over it with the cursor behind the preedit, as the original display did
// (QUORLINE_PREEDIT=overwrite).
enum class PreeditStyle : std::uint8_t { push, overwrite };

PreeditStyle preeditStyleNamed(const char* value);

// The encoding of a preedit text given to the display: the line's own, or the conversion
// library's EUC-JP, converted on output.
enum class PreeditText : std::uint8_t { shiftJis, eucJp };
