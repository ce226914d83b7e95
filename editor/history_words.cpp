// Readline's history commands beyond browsing: the first and last entries and the last
// word of an entry.
#include <string>

#include "editor/line_input.h"

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The last blank-separated word of an entry, as byte offsets; empty when it has none. A
// trail byte is never a blank, so the bytes can be looked at one by one.
void lastWordOf(const HistoryNode& entry, int& start, int& end) {
    end = entry.length;
    while (end > 0 && isBlank(entry.text[end - 1])) --end;
    start = end;
    while (start > 0 && !isBlank(entry.text[start - 1])) --start;
}

}  // namespace

CommandResult LineInput::beginningOfHistory(KeyCode) {
    if (top == nullptr) return commandGoOn;
    if (cursor == nullptr) {
        makeScratchEntry();
        cursor = top;
        cursorIndex = count;
    }
    while (!cursorBack()) {
    }
    showHistoryEntry();
    return commandGoOn;
}

CommandResult LineInput::endOfHistory(KeyCode) {
    if (top == nullptr || cursor == nullptr) return commandGoOn;
    while (!cursorForward()) {
    }
    showHistoryEntry();
    endBrowsing();
    dropScratch();
    return commandGoOn;
}

// Right after itself, the word it put in gives way to the one of the entry before (or
// nothing, when the oldest entry has been reached).
CommandResult LineInput::yankLastArg(KeyCode) {
    const bool again = previousCommand == &LineInput::yankLastArg && lastArgument.entry != nullptr;
    const HistoryNode* entry = again ? lastArgument.entry->prev : top;
    if (entry == nullptr) return commandGoOn;
    int start = 0, end = 0;
    lastWordOf(*entry, start, end);
    const std::string word(entry->text + start, end - start);
    const int at = again ? lastArgument.at : pos;
    const int replaced = again ? lastArgument.length : 0;
    moveCursorTo(at);
    const int change = replaceRange(at, replaced, word.data(), static_cast<int>(word.size()));
    echoForward(static_cast<int>(word.size()));
    repaint(pos, len - pos + (change < 0 ? -change : 0));
    lastArgument = {entry, at, static_cast<int>(word.size())};
    return commandGoOn;
}
