#include "editor/undo_list.h"

#include <utility>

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
    if (noted.text.compare(0, noted.text.size(), text, length) == 0) return;
    bytes += noted.text.size();
    entries.push_back(std::move(noted));
    noted = LineSnapshot{};
    while (bytes > byteLimit && entries.size() > 2) {
        bytes -= entries[1].text.size();
        entries.erase(entries.begin() + 1);
    }
}

LineSnapshot UndoList::takeNewest() {
    pending = false;
    LineSnapshot newest = std::move(entries.back());
    entries.pop_back();
    bytes -= newest.text.size();
    return newest;
}
