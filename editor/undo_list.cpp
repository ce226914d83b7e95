/*
 * Keeps undo entries in two steps: note copies the line before a command, and settle keeps that
 * copy only if the text differs afterwards. Taking an entry drops the pending note, so an undo
 * isn't recorded as an edit.
 */
#include "editor/undo_list.h"

#include <utility>

namespace {

// What an entry holds: its text, the classes beside it, and its own record.
std::size_t costOf(const LineSnapshot& entry) {
    return 2 * entry.text.size() + sizeof(LineSnapshot);
}

}  // namespace

void UndoList::clear() {
    entries.clear();
    pending = false;
    bytes = 0;
}

void UndoList::note(const char* text, const unsigned char* classes, int length, int pos) {
    noted.text.assign(text, length);
    noted.classes.assign(reinterpret_cast<const char*>(classes), length);
    noted.pos = pos;
    pending = true;
}

void UndoList::settle(const char* text, int length) {
    if (!pending) return;
    pending = false;
    // Only the text is compared, so a mere cursor move adds no entry.
    if (noted.text.compare(0, noted.text.size(), text, length) == 0) return;
    // Counted before the move below empties the text.
    bytes += costOf(noted);
    entries.push_back(std::move(noted));
    noted = LineSnapshot{};
    // The first and the newest entry stay even when those two alone exceed the limit.
    while (bytes > byteLimit && entries.size() > 2) {
        bytes -= costOf(entries[1]);
        entries.erase(entries.begin() + 1);
    }
}

// The list must not be empty; undoEdit checks that first.
LineSnapshot UndoList::takeNewest() {
    pending = false;
    LineSnapshot newest = std::move(entries.back());
    entries.pop_back();
    bytes -= costOf(newest);
    return newest;
}
