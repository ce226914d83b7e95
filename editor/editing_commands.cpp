/*
 * Carries out the basic editing keys on the line in the buffer. A command changes the text or the
 * cursor, brings the screen into step and returns commandGoOn, apart from the two that accept or
 * cancel the line. Some are built from others, so a deletion or kill has one implementation.
 */
#include "common/byte_class.h"
#include "editor/line_input.h"

CommandResult LineInput::acceptLine(KeyCode) {
    return commandAccept;
}

CommandResult LineInput::cancelLine(KeyCode) {
    return commandCancel;
}

CommandResult LineInput::ignoreKey(KeyCode) {
    return commandGoOn;
}

CommandResult LineInput::deleteChar(KeyCode) {
    if (pos >= len) return commandGoOn;
    const int width = charEndAt(pos) - pos;
    closeGap(pos, width);
    redrawTail(width);
    return commandGoOn;
}

CommandResult LineInput::backDeleteChar(KeyCode key) {
    if (pos == 0) return commandGoOn;
    // Stepping back first turns this into a forward delete: with a double-byte character at 1 and
    // 2 and pos 3, pos becomes 1 and deleteChar removes both bytes.
    backwardChar(key);
    return deleteChar(key);
}

CommandResult LineInput::forwardChar(KeyCode) {
    if (pos < len) echoForward(charEndAt(pos) - pos);
    return commandGoOn;
}

CommandResult LineInput::backwardChar(KeyCode) {
    if (pos > 0) moveCursorTo(charStartBefore(pos));
    return commandGoOn;
}

CommandResult LineInput::beginningOfLine(KeyCode) {
    // backspace is given the old pos, so pos is cleared only afterwards.
    backspace(pos);
    pos = 0;
    return commandGoOn;
}

CommandResult LineInput::endOfLine(KeyCode) {
    echoForward(len - pos);
    return commandGoOn;
}

CommandResult LineInput::killToEnd(KeyCode) {
    // Taken before len shrinks; later the difference would be 0.
    const int erased = len - pos;
    noteChange(pos, erased, 0);
    len = pos;
    redrawTail(erased);  // no tail is left: only the erased columns are blanked
    return commandGoOn;
}

CommandResult LineInput::killLine(KeyCode key) {
    backspace(pos);
    pos = 0;
    return killToEnd(key);
}

CommandResult LineInput::pasteCommand(KeyCode) {
    const char* text = pasteText();
    if (text == nullptr) return commandGoOn;
    echoForward(insertString(text, -1));
    redrawTail(0);
    return commandGoOn;
}
