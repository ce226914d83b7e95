#include <cstring>
#include <string>

#include "editor/line_input.h"

// Exchanges the character before the cursor with the one at it, or at the end of the line
// the two before it; the cursor ends behind both. Bytes keep their classes, so a
// double-byte character moves whole.
CommandResult LineInput::transposeChars(KeyCode) {
    if (pos == 0 || len < 2) return commandGoOn;
    const int middle = pos < len ? pos : charStartBefore(len);
    if (middle == 0) return commandGoOn;
    const int start = charStartBefore(middle), end = charEndAt(middle);
    const int first = middle - start, second = end - middle;
    std::string text(buf + start, end - start);
    std::string classes(reinterpret_cast<const char*>(attr) + start, end - start);
    noteChange(start, end - start, end - start);
    std::memcpy(buf + start, text.data() + first, second);
    std::memcpy(buf + start + second, text.data(), first);
    std::memcpy(attr + start, classes.data() + first, second);
    std::memcpy(attr + start + second, classes.data(), first);
    // A lone lead byte that ended the line may now stand before another character.
    settleLoneLeads(start + second, first);
    moveCursorTo(start);
    echoForward(end - start);
    return commandGoOn;
}
