// Whole-character steps over the edit buffer and cursor moves built on them.
#include "common/byte_class.h"
#include "editor/line_input.h"

// Only a trail byte before the index means a double-byte character; a lead byte there is
// a lone one at the end of the line and is a character by itself.
int LineInput::charStartBefore(int at) const {
    return at >= 2 && attr[at - 1] == trailByteChar ? at - 2 : at - 1;
}

// A lead byte that ends the line has no trail to take with it.
int LineInput::charEndAt(int at) const {
    return attr[at] != singleByteChar && at + 1 < len ? at + 2 : at + 1;
}

void LineInput::moveCursorTo(int at) {
    if (at < pos) {
        backspace(pos - at);
        pos = at;
    } else {
        echoForward(at - pos);
    }
}

void LineInput::showWholeLine(int blank) {
    backspace(pos);
    pos = 0;
    echoForward(len);
    if (blank > 0) redrawTail(blank);  // the cursor is at the end: this blanks the surplus
}
