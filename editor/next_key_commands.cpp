// Commands that read the key after their own: quoted insert and the character searches.
#include "common/byte_class.h"
#include "editor/line_input.h"

KeyCode LineInput::typedCharacter() {
    const KeyCode next = getkey();
    const bool noCharacter = next >= extendedKeyBase && next < keyTableSize;
    return noCharacter ? 0 : next;
}

CommandResult LineInput::quotedInsert(KeyCode) {
    const KeyCode next = getkey();
    if (next >= extendedKeyBase && next < keyTableSize) {
        // Arrows, a paste: the key does what it does without Ctrl-V.
        const KeyBinding command = keyBinding(next);
        countedCommand = command;
        return (this->*command)(next);
    }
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

// The count's nth place; where there are fewer, the cursor stays.
CommandResult LineInput::characterSearch(KeyCode) {
    const KeyCode character = typedCharacter();
    if (character == 0) return commandGoOn;
    const bool backward = commandCount < 0;
    int at = pos;
    for (int32_t n = backward ? -commandCount : commandCount; n > 0; --n) {
        at = backward   ? findCharacter(character, at, true)
             : at < len ? findCharacter(character, charEndAt(at), false)
                        : -1;
        if (at < 0) return commandGoOn;
    }
    moveCursorTo(at);
    return commandGoOn;
}

CommandResult LineInput::characterSearchBackward(KeyCode key) {
    commandCount = -commandCount;
    const CommandResult result = characterSearch(key);
    commandCount = -commandCount;
    return result;
}
