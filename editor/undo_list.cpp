#include "editor/undo_list.h"

#include <algorithm>
#include <utility>

namespace {

// What an edit holds: the bytes it took away with their classes, its changes, its record.
std::size_t costOf(const UndoList::Edit& edit) {
    return edit.removedBytes.size() + edit.changes.size() * sizeof(UndoChange) +
           sizeof(UndoList::Edit);
}

// Takes the changes back, newest first, on a text whose first byte is the line's byte at
// `offset`; without classes only the text is put back.
void revert(const UndoList::Edit& edit, std::string& text, std::string* classes, int offset) {
    std::size_t end = edit.removedBytes.size();
    for (auto change = edit.changes.rbegin(); change != edit.changes.rend(); ++change) {
        const std::size_t removed = static_cast<std::size_t>(change->removed);
        end -= 2 * removed;
        const std::size_t at = static_cast<std::size_t>(change->at - offset);
        const std::size_t inserted = static_cast<std::size_t>(change->inserted);
        text.replace(at, inserted, edit.removedBytes, end, removed);
        if (classes != nullptr)
            classes->replace(at, inserted, edit.removedBytes, end + removed, removed);
    }
}

// A change that begins where the edit's last one ends, or ends where it begins, joins it:
// typing and rewriting beside a gap stay one change however many keys they take.
void addChange(UndoList::Edit& edit, const UndoChange& change, const char* text,
               const char* classes) {
    const std::size_t removed = static_cast<std::size_t>(change.removed);
    if (!edit.changes.empty()) {
        UndoChange& last = edit.changes.back();
        const bool after = change.at == last.at + last.inserted;
        if (after && removed == 0) {  // typing on: nothing more to keep
            last.inserted += change.inserted;
            return;
        }
        const bool before = change.at + change.removed == last.at;
        if (after || before) {
            const std::size_t lastRemoved = static_cast<std::size_t>(last.removed);
            if (lastRemoved == 0) {
                edit.removedBytes.append(text, removed).append(classes, removed);
            } else {
                const std::size_t start = edit.removedBytes.size() - 2 * lastRemoved;
                std::string lastText = edit.removedBytes.substr(start, lastRemoved);
                std::string lastClasses = edit.removedBytes.substr(start + lastRemoved);
                edit.removedBytes.resize(start);
                if (after) {
                    edit.removedBytes.append(lastText).append(text, removed);
                    edit.removedBytes.append(lastClasses).append(classes, removed);
                } else {
                    edit.removedBytes.append(text, removed).append(lastText);
                    edit.removedBytes.append(classes, removed).append(lastClasses);
                }
            }
            if (before) last.at = change.at;
            last.removed += change.removed;
            last.inserted += change.inserted;
            return;
        }
    }
    edit.changes.push_back(change);
    edit.removedBytes.append(text, removed).append(classes, removed);
}

}  // namespace

void revertEdit(const UndoList::Edit& edit, std::string& text, std::string& classes) {
    revert(edit, text, &classes, 0);
}

void UndoList::clear() {
    edits.clear();
    pending = Edit{};
    noted = false;
    bytes = 0;
}

// A note within a noted command (a command that runs another, such as typed characters
// inserted while it waits for a key) begins the edit anew: what the outer command changed
// so far goes with the edit before it, as the line it noted would have put it back.
void UndoList::note(int pos) {
    if (noted) absorbPending();
    pending = Edit{};
    pending.pos = pos;
    noted = true;
}

void UndoList::record(const char* text, const unsigned char* classes, int length, int at,
                      int removed, int inserted) {
    if (paused) return;
    // Changes before the first edit belong to the line as the read began.
    if (!noted && edits.empty()) return;
    Edit& edit = noted ? pending : edits.back();
    const std::size_t before = edit.removedBytes.size() + edit.changes.size() * sizeof(UndoChange);
    addChange(edit, UndoChange{at, removed, inserted, length}, text + at,
              reinterpret_cast<const char*>(classes) + at);
    if (!noted)
        bytes += edit.removedBytes.size() + edit.changes.size() * sizeof(UndoChange) - before;
}

void UndoList::settle(const char* text, const unsigned char* classes, int length) {
    if (!noted) return;
    noted = false;
    if (pending.changes.empty()) return;
    if (changesText(text, length))
        pushPending();
    else
        absorbPending();
    keepWithinLimit(text, classes, length);
}

// Whether the pending changes left another text than the one noted. Only the span between
// the bytes no change reached at either end is compared, so that the cost is the edit's.
bool UndoList::changesText(const char* text, int length) const {
    if (pending.changes.front().lengthBefore != length) return true;
    if (pending.changes.size() == 1) {
        const UndoChange& only = pending.changes.front();
        return only.removed != only.inserted ||
               pending.removedBytes.compare(0, static_cast<std::size_t>(only.removed),
                                            text + only.at,
                                            static_cast<std::size_t>(only.removed)) != 0;
    }
    int first = length, tail = length;
    for (const UndoChange& change : pending.changes) {
        first = std::min(first, change.at);
        tail = std::min(tail, change.lengthBefore - change.at - change.removed);
    }
    const std::string after(text + first, static_cast<std::size_t>(length - tail - first));
    std::string before = after;
    revert(pending, before, nullptr, first);
    return before != after;
}

// Changes that kept the text go with the edit before them, which puts the line back whole;
// before any edit they are part of the line as the read began.
void UndoList::absorbPending() {
    if (edits.empty()) return;
    Edit& newest = edits.back();
    bytes -= costOf(newest);
    newest.changes.insert(newest.changes.end(), pending.changes.begin(), pending.changes.end());
    newest.removedBytes += pending.removedBytes;
    bytes += costOf(newest);
    pending = Edit{};
}

void UndoList::pushPending() {
    bytes += costOf(pending);
    edits.push_back(std::move(pending));
    pending = Edit{};
}

// Past the limit the oldest edits become one that puts back the line as the read began,
// until half the limit is used: the line is rebuilt once for many edits dropped.
void UndoList::keepWithinLimit(const char* text, const unsigned char* classes, int length) {
    if (bytes <= byteLimit || edits.size() <= 2) return;
    std::string line(text, static_cast<std::size_t>(length));
    std::string lineClasses(reinterpret_cast<const char*>(classes),
                            static_cast<std::size_t>(length));
    int kept = length;  // the line's length once the edits kept are taken back
    std::size_t keptBytes = 0;
    std::size_t firstKept = edits.size();
    // The newest edit stays whatever its size.
    while (firstKept > 2 && (firstKept == edits.size() ||
                             keptBytes + costOf(edits[firstKept - 1]) <= byteLimit / 2)) {
        --firstKept;
        keptBytes += costOf(edits[firstKept]);
    }
    for (std::size_t i = edits.size(); i-- > 0;) {
        if (i == firstKept - 1) kept = static_cast<int>(line.size());
        revert(edits[i], line, &lineClasses, 0);
    }
    Edit first;
    first.pos = edits.front().pos;
    const int original = static_cast<int>(line.size());
    first.changes.push_back(UndoChange{0, original, kept, original});
    first.removedBytes = std::move(line);
    first.removedBytes += lineClasses;
    edits.erase(edits.begin(), edits.begin() + static_cast<std::ptrdiff_t>(firstKept));
    edits.push_front(std::move(first));
    bytes = keptBytes + costOf(edits.front());
}

// What the command that undoes changed before it (a search that showed an entry, then
// undo) is taken back with the newest edit: the line comes back as the edit found it.
UndoList::Edit UndoList::takeNewest() {
    Edit newest = std::move(edits.back());
    edits.pop_back();
    bytes -= costOf(newest);
    if (noted) {
        newest.changes.insert(newest.changes.end(), pending.changes.begin(), pending.changes.end());
        newest.removedBytes += pending.removedBytes;
    }
    noted = false;
    pending = Edit{};
    return newest;
}
