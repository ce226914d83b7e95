#pragma once

namespace platform {

// Whether the terminal that TERM names draws reversed and underlined text, as its terminfo
// entry says (capabilities rev and smul); neither for a terminal it has no entry for.
struct TextMarks {
    bool reverse = false;
    bool underline = false;
};

TextMarks textMarks();

}  // namespace platform
