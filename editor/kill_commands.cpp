// Kills and the yank rotation. A yank itself is pasteCommand: the owner of the kill ring
// hands its text out through pasteText.
#include "editor/line_input.h"

namespace {

// Kills in a row add to one kill-ring entry.
const KeyBinding killCommands[] = {
    &LineInput::killTextToEnd,      &LineInput::killTextToStart, &LineInput::killBlankWordBefore,
    &LineInput::killWordBefore,     &LineInput::killWordAfter,   &LineInput::killWholeLine,
    &LineInput::unixFilenameRubout,
};

}  // namespace

// previousCommand is null at the start of a line and matches none, so a line's first kill starts a
// new entry. A new kill command has to be listed in killCommands to join a run.
bool LineInput::followsKill() const {
    for (KeyBinding kill : killCommands)
        if (previousCommand == kill) return true;
    return false;
}

void LineInput::eraseSpan(int from, int to) {
    moveCursorTo(from);
    closeGap(from, to - from);
    redrawTail(to - from);
}

void LineInput::killSpan(int from, int to) {
    // The ring copies the bytes before they are erased, and from is compared with pos before
    // eraseSpan moves the cursor there.
    if (killRing != nullptr) killRing->keep(buf + from, to - from, followsKill(), from < pos);
    eraseSpan(from, to);
}

CommandResult LineInput::killTextToEnd(KeyCode) {
    killSpan(pos, len);
    return commandGoOn;
}

CommandResult LineInput::killTextToStart(KeyCode) {
    killSpan(0, pos);
    return commandGoOn;
}

CommandResult LineInput::killBlankWordBefore(KeyCode) {
    // Blanks right before the cursor go with the word: in "ab cd  " with the cursor at 7, start
    // stops at 5 and bytes 3 to 6 are killed.
    int start = pos;
    while (start > 0 && blankCharAt(charStartBefore(start))) start = charStartBefore(start);
    killSpan(blankSeparatedStart(start), pos);
    return commandGoOn;
}

CommandResult LineInput::killWordBefore(KeyCode) {
    killSpan(wordStartBefore(pos), pos);
    return commandGoOn;
}

CommandResult LineInput::killWordAfter(KeyCode) {
    killSpan(pos, wordEndAfter(pos));
    return commandGoOn;
}

CommandResult LineInput::killWholeLine(KeyCode) {
    killSpan(0, len);
    return commandGoOn;
}

// Blanks before the cursor go with the word, as Ctrl-W takes them; a slash ends the word
// as a blank does, the slashes right before the cursor going with it.
CommandResult LineInput::unixFilenameRubout(KeyCode) {
    const auto separates = [this](int at) {
        return blankCharAt(at) || (attr[at] == singleByteChar && buf[at] == '/');
    };
    int start = pos;
    while (start > 0 && separates(charStartBefore(start))) start = charStartBefore(start);
    while (start > 0 && !separates(charStartBefore(start))) start = charStartBefore(start);
    killSpan(start, pos);
    return commandGoOn;
}

CommandResult LineInput::yankRotate(KeyCode key) {
    const bool followsYank =
        previousCommand == &LineInput::pasteCommand || previousCommand == &LineInput::yankRotate;
    if (killRing == nullptr || !followsYank) return commandGoOn;
    const int start = killRing->yankedStart(buf, pos);
    if (start < 0) return commandGoOn;
    // Not killSpan: the yanked text is in the ring already, and keep would reset the rotation.
    eraseSpan(start, pos);
    killRing->rotate();
    return pasteCommand(key);
}
