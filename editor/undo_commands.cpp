// Undo: every command that changes the text is one edit, except that a run of typed
// characters is one edit as a whole.
#include <utility>

#include "common/key_names.h"
#include "editor/line_input.h"

CommandResult LineInput::runCommand(KeyBinding command, KeyCode key) {
    const bool noted = noteEdit(command);
    const CommandResult result = (this->*command)(key);
    // After a count, what follows it is the command that ran.
    settleEdit(countedCommand != nullptr ? std::exchange(countedCommand, nullptr) : command, noted);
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

CommandResult LineInput::revertLine(KeyCode) {
    if (undo.empty()) return commandGoOn;
    LineSnapshot line = snapshotOfLine();
    while (!undo.empty()) {
        const UndoList::Edit edit = undo.takeNewest();
        revertEdit(edit, line.text, line.classes);
        line.pos = edit.pos;
    }
    const UndoList::Pause pause(undo);
    showSnapshot(line);
    return commandGoOn;
}

namespace {

struct SecondKey {
    KeyCode key;
    KeyBinding command;
};

// Ctrl-X begins two-key commands: Ctrl-X Ctrl-U, undo, and Ctrl-X Ctrl-X, the mark and
// the cursor changing places.
const SecondKey ctrlXKeys[] = {
    {key::ctrlU, &LineInput::undoEdit},
    {key::ctrlX, &LineInput::exchangePointAndMark},
};

}  // namespace

KeyBinding LineInput::ctrlXCommand(KeyCode second) {
    for (const SecondKey& entry : ctrlXKeys)
        if (entry.key == second) return entry.command;
    return nullptr;
}

// Another second character is dropped; a key without one (an arrow, a paste) does what it
// does alone, so that a paste is still taken whole.
CommandResult LineInput::ctrlXPrefix(KeyCode) {
    CommandResult result;
    const KeyCode next = typedCharacter(result);
    if (next == 0) return result;
    const KeyBinding command = ctrlXCommand(next);
    if (command == nullptr) return commandGoOn;
    countedCommand = command;
    return (this->*command)(next);
}
