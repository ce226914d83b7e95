// vi editing mode (set editing-mode vi, or QUORLINE_KEYS=vi): each line starts in insert
// mode, with the console's keys; Esc goes to command mode, where every key is a command,
// with a count before it: motions, the operators d, c and y, and the commands of one key.
#include <algorithm>

#include "common/key_names.h"
#include "common/letter_case.h"
#include "console/extra_keys.h"
#include "console/tty_canna_input.h"

namespace {

constexpr int largestCount = 9999;

bool isCountDigit(KeyCode key, int countSoFar) {
    return (key >= '1' && key <= '9') || (key == '0' && countSoFar > 0);
}

int atLeastOne(int count) {
    return count > 0 ? count : 1;
}

}  // namespace

void TtyCannaInputR::viStartLine() {
    if (vi.insertTable == nullptr) {
        bindKey(key::esc, bindingOf(&TtyCannaInputR::viEscape));
        vi.insertTable = keyTable;
        vi.commandTable.fill(bindingOf(&TtyCannaInputR::viCommandKey));
        vi.commandTable[pastedTextKey] = (*keyTable)[pastedTextKey];
    }
    vi.replay.clear();
    vi.recordingChange = false;
    viSetCommandMode(false);
}

void TtyCannaInputR::viEndLine() {
    vi.replacing = false;
    vi.recordingChange = false;
    vi.commandMode = false;
    if (vi.insertTable != nullptr) keyTable = vi.insertTable;
    setModeMark("");
}

void TtyCannaInputR::viSetCommandMode(bool on) {
    vi.commandMode = on;
    keyTable = on ? &vi.commandTable : vi.insertTable;
    setModeMark(on ? "[cmd] " : "[ins] ");
}

// Keys played again by `.` come first; in command mode keys are commands, not readings.
// The keys of a change are kept for `.`, what is typed in its insert mode included.
KeyCode TtyCannaInputR::getkey() {
    if (mode != EditingMode::vi) return nextInputKey();
    KeyCode key;
    if (!vi.replay.empty()) {
        key = vi.replay.front();
        vi.replay.pop_front();
    } else {
        key = vi.commandMode && queuedKeys.empty() ? rawGetkey() : nextInputKey();
    }
    if (vi.inCommand || vi.recordingChange) vi.recording.push_back(key);
    // R: a typed character takes the place of the one at the cursor.
    if (vi.replacing && !vi.commandMode && pos < len && keyBinding(key) == &LineInput::insertChar)
        eraseSpan(pos, charEndAt(pos));
    return key;
}

// Replayed and replaced keys go in one at a time.
bool TtyCannaInputR::keyWaiting() {
    if (mode == EditingMode::vi && (!vi.replay.empty() || vi.replacing)) return false;
    return inputKeyWaiting();
}

// Esc in insert mode: to command mode, the cursor on the character before it.
CommandResult TtyCannaInputR::viEscape(KeyCode) {
    vi.replacing = false;
    if (pos > 0) moveCursorTo(charStartBefore(pos));
    if (vi.recordingChange) {
        vi.lastChange = vi.recording;
        vi.recordingChange = false;
    }
    viSetCommandMode(true);
    return commandGoOn;
}

// A key in command mode: its count first, then the command.
CommandResult TtyCannaInputR::viCommandKey(KeyCode key) {
    vi.recording.assign(1, key);
    vi.inCommand = true;
    struct CommandEnds {
        ViState& vi;
        ~CommandEnds() { vi.inCommand = false; }
    } ends{vi};
    int count = 0;
    while (isCountDigit(key, count)) {
        count = std::min(largestCount, count * 10 + (key - '0'));
        key = getkey();
    }
    const CommandResult result = viRunCommand(key, count);
    // In command mode the cursor stands on a character.
    if (vi.commandMode && len > 0 && pos >= len) moveCursorTo(viLastChar());
    return result;
}

// A change that goes on in insert mode: `.` plays it with what is typed until Esc.
void TtyCannaInputR::viInsertAfterChange() {
    vi.recordingChange = true;
    viSetCommandMode(false);
}

void TtyCannaInputR::viChangeDone() {
    vi.lastChange = vi.recording;
}

CommandResult TtyCannaInputR::viRunCommand(KeyCode key, int count) {
    const int n = atLeastOne(count);
    int target = 0;
    bool inclusive = false;
    switch (key) {
        case 'd':
        case 'c':
        case 'y':
            return viOperator(key, count);
        case 'D':
        case 'C':
            return viKill(pos, len, key == 'C');
        case 'x':
        case key::del:
        case 'X':
        case 's':
            return viDeleteChars(key, n);
        case 'S':
            return viKill(0, len, true);
        case 'r':
            return viReplaceChars(getkey(), n);
        case 'R':
            vi.replacing = true;
            viInsertAfterChange();
            return commandGoOn;
        case 'i':
        case key::insert:
            viInsertAfterChange();
            return commandGoOn;
        case 'a':
            if (pos < len) moveCursorTo(charEndAt(pos));
            viInsertAfterChange();
            return commandGoOn;
        case 'I':
            moveCursorTo(viFirstNonBlank());
            viInsertAfterChange();
            return commandGoOn;
        case 'A':
            moveCursorTo(len);
            viInsertAfterChange();
            return commandGoOn;
        case 'p':
        case 'P':
            return viPut(key == 'p', n);
        case 'u':
            return undoEdit(key);
        case '~':
            return viToggleCase(n);
        case 'k':
        case '-':
        case key::up:
        case 'j':
        case '+':
        case key::down:
            return viHistory(key == 'k' || key == '-' || key == key::up, n);
        case '/':
        case '?':
            return viSearchPrompt(key == '/');
        case 'n':
        case 'N':
            return viSearchAgain(key == 'n' ? vi.searchOlder : !vi.searchOlder);
        case '.':
            vi.replay.assign(vi.lastChange.begin(), vi.lastChange.end());
            return commandGoOn;
        case key::enter:
        case key::ctrlJ:
            return acceptLine(key);
        case key::esc:
            return cancelLine(key);
        case key::ctrlL:
            return redrawScreen(key);
        default:
            if (!viMotion(key, n, target, inclusive)) {
                bell();
                return commandGoOn;
            }
            moveCursorTo(std::min(target, viLastChar()));
            return commandGoOn;
    }
}

// d, c and y with a motion (its own count multiplies the command's), or doubled for the
// whole line. c before a word changes to the word's end, as vi does.
CommandResult TtyCannaInputR::viOperator(KeyCode op, int count) {
    KeyCode key = getkey();
    int motionCount = 0;
    while (isCountDigit(key, motionCount)) {
        motionCount = std::min(largestCount, motionCount * 10 + (key - '0'));
        key = getkey();
    }
    const int n = std::min(largestCount, atLeastOne(count) * atLeastOne(motionCount));
    int from = 0, to = len;
    if (key != op) {
        if (op == 'c' && (key == 'w' || key == 'W') && pos < len && !blankCharAt(pos))
            key = key == 'w' ? 'e' : 'E';
        int target = 0;
        bool inclusive = false;
        if (!viMotion(key, n, target, inclusive)) {
            bell();
            return commandGoOn;
        }
        from = std::min(pos, target);
        to = std::max(pos, target);
        if (inclusive && to < len) to = charEndAt(to);
    }
    if (op == 'y') {
        // The cursor goes to the start of what was taken; yy leaves it where it is.
        if (killRing != nullptr && to > from) killRing->keep(buf + from, to - from, false, false);
        if (key != op) moveCursorTo(from);
        return commandGoOn;
    }
    return viKill(from, to, op == 'c');
}

// A change that deletes: into the kill ring, then on in insert mode or done.
CommandResult TtyCannaInputR::viKill(int from, int to, bool thenInsert) {
    killSpan(from, to);
    if (thenInsert) {
        viInsertAfterChange();
    } else {
        viChangeDone();
    }
    return commandGoOn;
}

// x (and Delete), X and s: the characters at the cursor, or before it for X, into the
// kill ring; s goes on in insert mode.
CommandResult TtyCannaInputR::viDeleteChars(KeyCode key, int n) {
    int from = pos, to = pos;
    if (key == 'X') {
        for (int i = 0; i < n && from > 0; ++i) from = charStartBefore(from);
    } else {
        for (int i = 0; i < n && to < len; ++i) to = charEndAt(to);
    }
    if (to == from && key != 's') {
        bell();
        return commandGoOn;
    }
    return viKill(from, to, key == 's');
}

// r: n characters from the cursor become the one typed; the cursor on the last of them. A
// key without a character, or fewer characters than asked for, changes nothing.
CommandResult TtyCannaInputR::viReplaceChars(KeyCode with, int n) {
    int to = pos, replaced = 0;
    for (; replaced < n && to < len; ++replaced) to = charEndAt(to);
    const bool character = (with >= 32 && with != 127 && with < extendedKeyBase) || with >= 0x8100;
    if (!character || replaced < n) {
        bell();
        return commandGoOn;
    }
    InsertedText text;
    for (int i = 0; i < n; ++i) text.addKey(with);
    eraseSpan(pos, to);
    insertAtCursor(text);
    moveCursorTo(charStartBefore(pos));
    viChangeDone();
    return commandGoOn;
}

// p puts the newest kill after the cursor's character, P before it, n times; the cursor
// ends on the last character put.
CommandResult TtyCannaInputR::viPut(bool after, int n) {
    if (after && pos < len) moveCursorTo(charEndAt(pos));
    const int start = pos;
    for (int i = 0; i < n; ++i) pasteCommand(key::ctrlY);
    if (pos == start) {
        bell();
        return commandGoOn;
    }
    moveCursorTo(charStartBefore(pos));
    viChangeDone();
    return commandGoOn;
}

// ~: the case of n letters from the cursor changes, ASCII and full-width Latin alike; the
// cursor goes past them.
CommandResult TtyCannaInputR::viToggleCase(int n) {
    int to = pos;
    for (int i = 0; i < n && to < len; ++i) to = charEndAt(to);
    if (to == pos) return commandGoOn;
    std::string text(buf + pos, to - pos);
    for (int at = pos; at < to; at = charEndAt(at)) {
        char* c = &text[at - pos];
        if (charEndAt(at) - at == 2) {
            const int code = letter_case::toggled(static_cast<unsigned char>(c[0]) * 256 +
                                                  static_cast<unsigned char>(c[1]));
            c[0] = static_cast<char>(code >> 8);
            c[1] = static_cast<char>(code & 0xFF);
        } else {
            *c = static_cast<char>(letter_case::toggled(static_cast<unsigned char>(*c)));
        }
    }
    const int from = pos;
    replaceRange(from, to - from, text.data(), to - from);
    moveCursorTo(from);
    echoForward(to - from);
    viChangeDone();
    return commandGoOn;
}

// k and j: older and newer history entries, the cursor at the start.
CommandResult TtyCannaInputR::viHistory(bool older, int n) {
    for (int i = 0; i < n; ++i) older ? previousHistory(0) : nextHistory(0);
    moveCursorTo(0);
    return commandGoOn;
}
