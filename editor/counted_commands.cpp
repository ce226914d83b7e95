// Counts: Alt-digits give the next command a count, as readline's digit-argument does.
#include <utility>

#include "common/key_names.h"
#include "editor/line_input.h"

namespace {

// A count beyond this is taken as this: a slip of the finger repeats no key for minutes.
constexpr int32_t largestCount = 999;

// Commands a count repeats, and the one a negative count repeats instead. A yank takes
// no count, as in readline.
struct Repeated {
    KeyBinding command;
    KeyBinding opposite;
    bool inPlace = false;  // it may change the line without moving the cursor
};

const Repeated repeatedCommands[] = {
    {&LineInput::forwardChar, &LineInput::backwardChar},
    {&LineInput::backwardChar, &LineInput::forwardChar},
    {&LineInput::forwardWord, &LineInput::backwardWord},
    {&LineInput::backwardWord, &LineInput::forwardWord},
    {&LineInput::deleteChar, &LineInput::backDeleteChar},
    {&LineInput::backDeleteChar, &LineInput::deleteChar},
    {&LineInput::killWordAfter, &LineInput::killWordBefore},
    {&LineInput::killWordBefore, &LineInput::killWordAfter},
    {&LineInput::killBlankWordBefore, nullptr},
    {&LineInput::unixFilenameRubout, nullptr},
    {&LineInput::transposeChars, nullptr, true},
    {&LineInput::transposeWords, nullptr, true},
    {&LineInput::previousHistory, &LineInput::nextHistory},
    {&LineInput::nextHistory, &LineInput::previousHistory},
    {&LineInput::previousMatchingEntry, &LineInput::nextMatchingEntry},
    {&LineInput::nextMatchingEntry, &LineInput::previousMatchingEntry},
    {&LineInput::undoEdit, nullptr, true},
};

// Commands that take the count themselves (copies, the nth place, words before).
const KeyBinding countingCommands[] = {
    &LineInput::insertChar,      &LineInput::quotedInsert,
    &LineInput::characterSearch, &LineInput::characterSearchBackward,
    &LineInput::upcaseWord,      &LineInput::downcaseWord,
    &LineInput::capitalizeWord,
};

const Repeated* repeatedEntry(KeyBinding command) {
    for (const Repeated& entry : repeatedCommands)
        if (entry.command == command) return &entry;
    return nullptr;
}

bool countsItself(KeyBinding command) {
    for (KeyBinding counting : countingCommands)
        if (counting == command) return true;
    return false;
}

}  // namespace

// Alt-minus first makes the count negative (alone: -1); digits after an Alt-digit extend
// it, plain or with Alt.
CommandResult LineInput::digitArgument(KeyCode key) {
    int32_t count = 0;
    bool digits = false, negative = false;
    for (KeyCode next = key;; next = getkey()) {
        int digit = key::altDigitValue(next);
        if (digit < 0 && digits && next >= '0' && next <= '9') digit = next - '0';
        if (next == key::altMinus && !digits) {
            negative = !negative;
            continue;
        }
        if (digit < 0) {
            key = next;
            break;
        }
        count = count * 10 + digit > largestCount ? largestCount : count * 10 + digit;
        digits = true;
    }
    if (!digits) count = 1;
    KeyBinding command = keyBinding(key);
    // A key bound to the count itself that is no digit gives it no command to run: it
    // would start a count again, without end.
    if (command == &LineInput::digitArgument) return commandGoOn;
    countedCommand = command;
    return runCounted(command, key, negative ? -count : count);
}

CommandResult LineInput::runCounted(KeyBinding command, KeyCode key, int32_t count) {
    if (countsItself(command)) {
        commandCount = count;
        CommandResult result = commandGoOn;
        try {
            if (command == &LineInput::insertChar) {
                InsertedText typed;
                for (int32_t n = 0; n < count; ++n) typed.addKey(key);
                insertAtCursor(typed);
            } else {
                result = (this->*command)(key);
            }
        } catch (...) {
            commandCount = 1;
            throw;
        }
        commandCount = 1;
        return result;
    }
    const Repeated* repeated = repeatedEntry(command);
    if (repeated == nullptr) return (this->*command)(key);  // the count means nothing to it
    if (count < 0 && repeated->opposite != nullptr) command = repeated->opposite;
    // A repeat that moved nothing (the line's end, the oldest entry) ends the count, unless
    // the command changes the line in place.
    for (int32_t n = count < 0 ? -count : count; n > 0; --n) {
        const int32_t posBefore = pos, lengthBefore = len, entryBefore = cursorIndex;
        const CommandResult result = (this->*command)(key);
        if (result == commandAccept || result == commandCancel) return result;
        previousCommand = command;  // kills in a row make one kill
        const bool still = pos == posBefore && len == lengthBefore && cursorIndex == entryBefore;
        if (still && !repeated->inPlace) break;
    }
    countedCommand = command;
    return commandGoOn;
}
