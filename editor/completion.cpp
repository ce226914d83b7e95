#include "editor/line_input.h"

// Placeholder until file-name completion lands.
void LineInput::wordBeforeCursor(int*, int*, char**) {}
void LineInput::completeWithMask(uint32_t) {}
CommandResult LineInput::completeFileName(KeyCode) {
    return commandGoOn;
}
CommandResult LineInput::completeDirectory(KeyCode) {
    return commandGoOn;
}
