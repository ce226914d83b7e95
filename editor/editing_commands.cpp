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
    // A lead byte that ends the line has no trail to take with it.
    const int width = attr[pos] != singleByteChar && pos + 1 < len ? 2 : 1;
    closeGap(pos, width);
    redrawTail(width);
    return commandGoOn;
}

CommandResult LineInput::backDeleteChar(KeyCode key) {
    if (pos == 0) return commandGoOn;
    backwardChar(key);
    return deleteChar(key);
}

CommandResult LineInput::forwardChar(KeyCode) {
    if (pos >= len) return commandGoOn;
    if (attr[pos] != singleByteChar && pos + 1 < len) echoForward(1);
    echoForward(1);
    return commandGoOn;
}

CommandResult LineInput::backwardChar(KeyCode) {
    if (pos == 0) return commandGoOn;
    // Only a trail byte before the cursor means a double-byte character; a lead byte there
    // is a lone one at the end of the line and is stepped over by itself.
    const int width = attr[pos - 1] == trailByteChar && pos >= 2 ? 2 : 1;
    backspace(width);
    pos -= width;
    return commandGoOn;
}

CommandResult LineInput::beginningOfLine(KeyCode) {
    backspace(pos);
    pos = 0;
    return commandGoOn;
}

CommandResult LineInput::endOfLine(KeyCode) {
    echoForward(len - pos);
    return commandGoOn;
}

CommandResult LineInput::killToEnd(KeyCode) {
    const int erased = len - pos;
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
