// The mark: Ctrl-@ sets it, Ctrl-X Ctrl-X changes places with it.
#include "common/byte_class.h"
#include "editor/line_input.h"

CommandResult LineInput::setMark(KeyCode) {
    mark = pos;
    return commandGoOn;
}

// The mark stays where it was set while the line changes around it, kept within the line
// and on the start of a character.
CommandResult LineInput::exchangePointAndMark(KeyCode) {
    if (mark < 0) return commandGoOn;
    int target = mark < len ? mark : len;
    if (target > 0 && target < len && attr[target] == trailByteChar) --target;
    mark = pos;
    moveCursorTo(target);
    return commandGoOn;
}
