// Commands that read the key after their own: quoted insert and the character searches.
#include "common/byte_class.h"
#include "editor/line_input.h"

// A key without a character (an arrow, a paste) does what it does without the command
// that read it, so that a paste is still taken whole: its result is given back.
KeyCode LineInput::typedCharacter(CommandResult& result) {
    const KeyCode next = getkey();
    result = commandGoOn;
    if (next < extendedKeyBase || next >= keyTableSize) return next;
    const KeyBinding command = keyBinding(next);
    countedCommand = command;
    result = (this->*command)(next);
    return 0;
}

CommandResult LineInput::quotedInsert(KeyCode) {
    CommandResult result;
    const KeyCode next = typedCharacter(result);
    if (next == 0) return result;
    InsertedText typed;
    for (int32_t n = commandCount < 1 ? 1 : commandCount; n > 0; --n) typed.addKey(next);
    insertAtCursor(typed);
    return commandGoOn;
}

// The index where the character begins, searching from `from` on (backward: before it);
// -1 when it is not there.
int LineInput::findCharacter(KeyCode character, int from, bool backward) const {
    const bool pair = character > 0xFF;
    const char first = static_cast<char>(pair ? character >> 8 : character);
    const auto matches = [&](int at) {
        if (!pair) return attr[at] == singleByteChar && buf[at] == first;
        return attr[at] == leadByteChar && at + 1 < len && buf[at] == first &&
               buf[at + 1] == static_cast<char>(character & 0xFF);
    };
    if (backward) {
        for (int at = from; at > 0;) {
            at = charStartBefore(at);
            if (matches(at)) return at;
        }
        return -1;
    }
    for (int at = from; at < len; at = charEndAt(at))
        if (matches(at)) return at;
    return -1;
}

CommandResult LineInput::characterSearch(KeyCode) {
    return searchToCharacter(commandCount < 0);
}

CommandResult LineInput::characterSearchBackward(KeyCode) {
    return searchToCharacter(commandCount >= 0);
}

// The count's nth place; where there are fewer, the cursor stays.
CommandResult LineInput::searchToCharacter(bool backward) {
    CommandResult result;
    const KeyCode character = typedCharacter(result);
    if (character == 0) return result;
    int at = pos;
    for (int32_t n = commandCount < 0 ? -commandCount : commandCount; n > 0; --n) {
        at = backward   ? findCharacter(character, at, true)
             : at < len ? findCharacter(character, charEndAt(at), false)
                        : -1;
        if (at < 0) return commandGoOn;
    }
    moveCursorTo(at);
    return commandGoOn;
}
