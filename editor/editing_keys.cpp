/*
 * Adds a second layer of key bindings to an editor that already has the default table. A constant
 * list pairs key codes with LineInput commands, and bindEditingKeys passes each pair to bindKey,
 * then binds the ten Alt digits in a loop. A key bound here loses its default command in that
 * editor alone, because bindKey writes to the editor's own table.
 */
#include "editor/editing_keys.h"

#include "common/key_names.h"

namespace {

struct EditingKey {
    KeyCode code;
    KeyBinding command;
};

// Local to the table: the editor is built when the library is loaded, which may come
// before the initialisation of the library's other static objects.
const EditingKey* editingKeys(int& count) {
    // Being static, the array outlives the call, so the pointer returned stays valid.
    static const EditingKey keys[] = {
        {key::altB, &LineInput::backwardWord},
        {key::altF, &LineInput::forwardWord},
        {key::ctrlLeft, &LineInput::backwardWord},
        {key::ctrlRight, &LineInput::forwardWord},
        {key::ctrlK, &LineInput::killTextToEnd},
        {key::ctrlU, &LineInput::killTextToStart},
        {key::ctrlW, &LineInput::killBlankWordBefore},
        {key::altBackspace, &LineInput::killWordBefore},
        {key::altD, &LineInput::killWordAfter},
        {key::altY, &LineInput::yankRotate},
        {key::ctrlT, &LineInput::transposeChars},
        {key::ctrlUnderscore, &LineInput::undoEdit},
        {key::ctrlX, &LineInput::ctrlXPrefix},  // then Ctrl-U: undo
        {key::pageUp, &LineInput::previousMatchingEntry},
        {key::pageDown, &LineInput::nextMatchingEntry},
        {key::altP, &LineInput::previousMatchingEntry},
        {key::altN, &LineInput::nextMatchingEntry},
        {key::ctrlV, &LineInput::quotedInsert},
        {key::altU, &LineInput::upcaseWord},
        {key::altL, &LineInput::downcaseWord},
        {key::altC, &LineInput::capitalizeWord},
        {key::altT, &LineInput::transposeWords},
        {key::ctrlRightBracket, &LineInput::characterSearch},
        {key::altCtrlRightBracket, &LineInput::characterSearchBackward},
        {key::altDot, &LineInput::yankLastArg},
        {key::altLess, &LineInput::beginningOfHistory},
        {key::altGreater, &LineInput::endOfHistory},
        {key::ctrlAt, &LineInput::setMark},
        {key::altR, &LineInput::revertLine},
        {key::altMinus, &LineInput::digitArgument},
    };
    // Derived from the array, so a new row needs no other change.
    count = static_cast<int>(sizeof keys / sizeof keys[0]);
    return keys;
}

}  // namespace

// Bindings made later for the same code replace these, so the order of calls matters to an editor
// that adds its own.
void bindEditingKeys(LineInput& editor) {
    int count = 0;
    const EditingKey* keys = editingKeys(count);
    for (int i = 0; i < count; ++i) editor.bindKey(keys[i].code, keys[i].command);
    // The digits share one command with Alt-Minus, which can tell them apart only by the key code
    // it is passed.
    for (int digit = 0; digit <= 9; ++digit)
        editor.bindKey(key::altDigit(digit), &LineInput::digitArgument);
}
