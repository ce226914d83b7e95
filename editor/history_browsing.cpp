#include <cstring>

#include "common/heap.h"
#include "editor/line_input.h"

void LineInput::showHistoryEntry() {
    const int change = replaceRange(0, len, cursor->text, cursor->length);
    showWholeLine(-change);
}

CommandResult LineInput::previousHistory(KeyCode) {
    if (top == nullptr) return commandGoOn;
    if (cursor == nullptr) {
        makeScratchEntry();
        cursor = top;
        cursorIndex = count;
        showHistoryEntry();
    } else if (!cursorBack()) {
        showHistoryEntry();
    }
    return commandGoOn;
}

CommandResult LineInput::nextHistory(KeyCode) {
    if (top == nullptr || cursor == nullptr) return commandGoOn;
    if (cursorForward()) return commandGoOn;
    showHistoryEntry();
    if (cursor->next == nullptr) {
        // Back at the line typed before browsing: it is the edit buffer's own text again.
        endBrowsing();
        dropScratch();
    }
    return commandGoOn;
}

// Saves the line being typed behind the newest entry, so that browsing can come back to it.
void LineInput::makeScratchEntry() {
    HistoryNode* node = newEntry(nullptr, len);
    auto* text = static_cast<char*>(heapAllocate(static_cast<std::size_t>(len) + 1));
    if (text == nullptr) {
        heapRelease(node);
        throw MallocError();
    }
    std::memcpy(text, buf, len);
    text[len] = '\0';
    node->text = text;
    top->next = node;
}

void LineInput::endBrowsing() {
    cursor = nullptr;
    cursorIndex = -1;
}
