#include "entry/line_ending.h"

namespace {

// The process's one record, as its history is one: set by every call that reads a line.
LineEnding last = LineEnding::none;

}  // namespace

void noteLineEnding(LineEnding ending) {
    last = ending;
}

LineEnding lastLineEnding() {
    return last;
}

const char* lineEndingName(LineEnding ending) {
    switch (ending) {
        case LineEnding::enter:
            return "ENTER";
        case LineEnding::escape:
            return "ESC";
        case LineEnding::endOfInput:
            return "EOF";
        case LineEnding::halt:
            return "HALT";
        case LineEnding::none:
            break;
    }
    return "";
}
