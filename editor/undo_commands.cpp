// Undo: every command that changes the text is one edit, except that a run of typed
// characters is one edit as a whole.
#include "common/key_names.h"
#include "editor/line_input.h"

CommandResult LineInput::runCommand(KeyBinding command, KeyCode key) {
    const bool noted = noteEdit(command);
    const CommandResult result = (this->*command)(key);
    settleEdit(command, noted);
    return result;
}

// Typed characters held back by the read loop are typing like any other.
void LineInput::insertHeldKeys() {
    if (heldKeys.keyCount() == 0) return;
    const bool noted = noteEdit(&LineInput::insertChar);
    insertAtCursor(heldKeys);
    heldKeys.clear();
    settleEdit(&LineInput::insertChar, noted);
}

// Before a command: the line is noted unless the command goes on typing.
bool LineInput::noteEdit(KeyBinding command) {
    const bool typing =
        command == &LineInput::insertChar && previousCommand == &LineInput::insertChar;
    if (!typing) undo.note(pos);
    return !typing;
}

void LineInput::settleEdit(KeyBinding command, bool noted) {
    if (noted) undo.settle(buf, attr, len);
    previousCommand = command;
}

CommandResult LineInput::undoEdit(KeyCode) {
    if (undo.empty()) return commandGoOn;
    const UndoList::Edit edit = undo.takeNewest();
    LineSnapshot line = snapshotOfLine();
    revertEdit(edit, line.text, line.classes);
    line.pos = edit.pos;
    const UndoList::Pause pause(undo);
    showSnapshot(line);
    return commandGoOn;
}

void LineInput::noteChange(int at, int removed, int inserted) {
    undo.record(buf, attr, len, at, removed, inserted);
}

// Ctrl-X begins two-key commands; of them there is Ctrl-X Ctrl-U, undo. Another second
// key is dropped.
CommandResult LineInput::ctrlXPrefix(KeyCode) {
    const KeyCode next = getkey();
    return next == key::ctrlU ? undoEdit(next) : commandGoOn;
}
