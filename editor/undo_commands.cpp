// Undo: every command that changes the text is one edit, except that a run of typed
// characters is one edit as a whole.
#include "editor/line_input.h"

namespace {

constexpr KeyCode ctrlU = 21;

}  // namespace

CommandResult LineInput::runCommand(KeyBinding command, KeyCode key) {
    const bool typing =
        command == &LineInput::insertChar && previousCommand == &LineInput::insertChar;
    if (!typing) undo.note(buf, attr, len, pos);
    const CommandResult result = (this->*command)(key);
    if (!typing) undo.settle(buf, len);
    previousCommand = command;
    return result;
}

CommandResult LineInput::undoEdit(KeyCode) {
    if (undo.empty()) return commandGoOn;
    showSnapshot(undo.takeNewest());
    return commandGoOn;
}

// Ctrl-X begins two-key commands; of them there is Ctrl-X Ctrl-U, undo. Another second
// key is dropped.
CommandResult LineInput::ctrlXPrefix(KeyCode) {
    const KeyCode next = getkey();
    return next == ctrlU ? undoEdit(next) : commandGoOn;
}
