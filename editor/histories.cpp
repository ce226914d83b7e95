/*
 * Keeps the accepted lines as a doubly linked chain from oldest to top, with a scratch entry
 * behind top while the user browses. New lines pass through storeEntry, which links a node or
 * swaps the text of an equal newest entry, then trims to the limit; appendHistory also tells the
 * store, restoreHistory does not. The chain owns its nodes and any text not marked borrowed.
 */
#include "editor/histories.h"

#include <cstring>
#include <utility>

#include "common/heap.h"
#include "editor/errors.h"

namespace {

// With keepBorrowed false the text is released whatever the node's flag says. The text goes first,
// since its pointer is read from the node.
void releaseNode(HistoryNode* node, bool keepBorrowed) {
    if (!(keepBorrowed && node->borrowed)) heapRelease(node->text);
    heapRelease(node);
}

}  // namespace

Histories::Histories()
    : top(nullptr), count(0), cursor(nullptr), cursorIndex(-1), oldest(nullptr) {}

Histories::~Histories() {
    // A scratch entry only exists while browsing, but an object destroyed in the middle of
    // browsing must not leak it.
    clearHistory();
}

// top itself is left alone, so a caller can link the node as a real entry or as a scratch entry.
HistoryNode* Histories::newEntry(char* text, int32_t length) {
    auto* node = static_cast<HistoryNode*>(heapAllocate(sizeof(HistoryNode)));
    if (node == nullptr) throw MallocError();
    node->prev = top;
    node->next = nullptr;
    node->length = length;
    node->borrowed = false;
    node->text = text;
    return node;
}

void Histories::appendHistory(char* text) {
    appendHistory(text, static_cast<int32_t>(std::strlen(text)));
}

void Histories::appendHistory(char* text, int32_t length) {
    // The text is still held here: trimming works down to a limit of at least 1 and starts at the
    // oldest, so the new entry survives it.
    if (storeEntry(text, length) && store) store->keep(text, length);
}

void Histories::restoreHistory(char* text, int32_t length) {
    storeEntry(text, length);
}

const HistoryNode* Histories::historyEntry(int32_t n) const {
    if (n < 1 || n > count) return nullptr;
    // From the nearer end.
    if (n > count / 2) {
        const HistoryNode* node = top;
        for (int32_t i = count; i > n; --i) node = node->prev;
        return node;
    }
    // With 5 entries, entry 4 is one step back from top, and entry 2 one step on from oldest.
    const HistoryNode* node = oldest;
    for (int32_t i = 1; i < n; ++i) node = node->next;
    return node;
}

void Histories::clearHistory() {
    // The loop below follows prev from top and would miss a scratch entry, which lies beyond top.
    dropScratch();
    for (HistoryNode* node = top; node != nullptr;) {
        HistoryNode* older = node->prev;
        releaseNode(node, true);
        node = older;
    }
    top = oldest = cursor = nullptr;
    count = 0;
    cursorIndex = -1;
}

void Histories::setHistoryRules(const HistoryRules& newRules) {
    rules = newRules;
    dropBeyondLimit();
}

void Histories::attachHistoryStore(std::unique_ptr<HistoryStore> newStore) {
    store = std::move(newStore);
}

bool Histories::storeEntry(char* text, int32_t length) {
    if (repeatsNewest(text, length)) {
        // The caller's block must become the history's all the same: it takes the place
        // of the equal text.
        dropScratch();
        if (!top->borrowed) heapRelease(top->text);
        top->text = text;
        top->borrowed = false;
        return false;
    }
    // Obtained before anything is changed, so a throw leaves the chain as it was.
    HistoryNode* node = newEntry(text, length);
    if (top != nullptr) {
        // Must come before top->next is overwritten, or the scratch entry would be lost.
        dropScratch();
        top->next = node;
    } else {
        oldest = node;
    }
    top = node;
    ++count;
    dropBeyondLimit();
    return true;
}

// Only the newest entry is compared, so the lines A, B, A are all stored. Equal lengths are
// checked first, which keeps memcmp within both texts.
bool Histories::repeatsNewest(const char* text, int32_t length) const {
    return rules.ignoreDuplicates && top != nullptr && top->length == length &&
           std::memcmp(top->text, text, static_cast<std::size_t>(length)) == 0;
}

void Histories::dropBeyondLimit() {
    while (rules.limit > 0 && count > rules.limit) dropOldest();
}

// Only ever called with two or more entries, so the newest stays.
void Histories::dropOldest() {
    HistoryNode* gone = oldest;
    oldest = gone->next;
    oldest->prev = nullptr;
    --count;
    // Entries are numbered from the oldest, so removing it moves the others down: a cursor at
    // index 4 stays on its entry, now index 3.
    if (cursor == gone)
        cursor = oldest;  // still the oldest, still index 1
    else if (cursor != nullptr)
        --cursorIndex;
    releaseNode(gone, true);
}

void Histories::dropScratch() {
    if (top == nullptr || top->next == nullptr) return;
    // The scratch entry is not part of count, so count stays unchanged.
    for (HistoryNode* node = top->next; node != nullptr;) {
        HistoryNode* newer = node->next;
        releaseNode(node, false);
        node = newer;
    }
    top->next = nullptr;
}

// Needs a cursor that is set; at the end of the chain it stays where it is.
bool Histories::cursorBack() {
    if (cursor->prev == nullptr) return true;
    cursor = cursor->prev;
    --cursorIndex;
    return false;
}

bool Histories::cursorForward() {
    if (cursor->next == nullptr) return true;
    cursor = cursor->next;
    ++cursorIndex;
    return false;
}
