// Words for the cursor: letters, digits and double-byte characters, and the half-width
// katakana, which are letters too; everything else separates them.
#include "common/byte_class.h"
#include "common/char_class.h"
#include "editor/line_input.h"

bool LineInput::wordCharAt(int at) const {
    const auto byte = static_cast<unsigned char>(buf[at]);
    return attr[at] != singleByteChar || isLetterOrDigitByte(byte) || isSjisHalfWidthKatakana(byte);
}

// The start of the word before the index, over any separators between.
int LineInput::wordStartBefore(int at) const {
    while (at > 0 && !wordCharAt(charStartBefore(at))) at = charStartBefore(at);
    while (at > 0 && wordCharAt(charStartBefore(at))) at = charStartBefore(at);
    return at;
}

// The end of the word at or after the index, over any separators before it.
int LineInput::wordEndAfter(int at) const {
    while (at < len && !wordCharAt(at)) at = charEndAt(at);
    while (at < len && wordCharAt(at)) at = charEndAt(at);
    return at;
}

CommandResult LineInput::backwardWord(KeyCode) {
    moveCursorTo(wordStartBefore(pos));
    return commandGoOn;
}

CommandResult LineInput::forwardWord(KeyCode) {
    moveCursorTo(wordEndAfter(pos));
    return commandGoOn;
}

// A blank is a single-byte character; a byte of a double-byte one never counts, whatever
// its value.
bool LineInput::blankCharAt(int at) const {
    return attr[at] == singleByteChar && isWhiteSpaceByte(static_cast<unsigned char>(buf[at]));
}

int LineInput::blankSeparatedStart(int at) const {
    while (at > 0 && !blankCharAt(charStartBefore(at))) at = charStartBefore(at);
    return at;
}
