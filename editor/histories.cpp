#include "editor/histories.h"

#include <cstring>

#include "common/heap.h"
#include "editor/errors.h"

namespace {

void releaseNode(HistoryNode* node, bool keepBorrowed) {
    if (!(keepBorrowed && node->borrowed)) heapRelease(node->text);
    heapRelease(node);
}

}  // namespace

Histories::Histories() : top(nullptr), count(0), cursor(nullptr), cursorIndex(-1) {}

Histories::~Histories() {
    // A scratch entry only exists while browsing, but an object destroyed in the middle of
    // browsing must not leak it.
    dropScratch();
    for (HistoryNode* node = top; node != nullptr;) {
        HistoryNode* older = node->prev;
        releaseNode(node, true);
        node = older;
    }
}

HistoryNode* Histories::newEntry(char* text, int32_t length) {
    auto* node = static_cast<HistoryNode*>(heapAllocate(sizeof(HistoryNode)));
    if (node == nullptr) throw MallocError();
    node->prev = top;
    node->next = nullptr;
    node->length = length;
    node->borrowed = 0;
    node->text = text;
    return node;
}

void Histories::appendHistory(char* text) {
    HistoryNode* node = newEntry(text, static_cast<int32_t>(std::strlen(text)));
    if (top != nullptr) {
        dropScratch();
        top->next = node;
    }
    top = node;
    ++count;
}

void Histories::dropScratch() {
    if (top == nullptr || top->next == nullptr) return;
    for (HistoryNode* node = top->next; node != nullptr;) {
        HistoryNode* newer = node->next;
        releaseNode(node, false);
        node = newer;
    }
    top->next = nullptr;
}

int Histories::cursorBack() {
    if (cursor->prev == nullptr) return 1;
    cursor = cursor->prev;
    --cursorIndex;
    return 0;
}

int Histories::cursorForward() {
    if (cursor->next == nullptr) return 1;
    cursor = cursor->next;
    ++cursorIndex;
    return 0;
}
