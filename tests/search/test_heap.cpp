/*
 * Implements the heap functions on malloc, counting live blocks and drawing each request from a
 * shared budget. Once the budget reaches 0, every request is refused until FailAfter's destructor
 * lifts the limit.
 */
#include "tests/search/test_heap.h"

#include <cstdlib>

#include "common/heap.h"

namespace {
int live = 0;
int remaining = -1;  // requests still granted; -1 without limit

bool grant() {
    if (remaining < 0) return true;
    if (remaining == 0) return false;
    --remaining;
    return true;
}
}  // namespace

void* heapAllocate(std::size_t size) {
    if (!grant()) return nullptr;
    void* block = std::malloc(size ? size : 1);
    if (block) ++live;
    return block;
}

void* heapResize(void* block, std::size_t size) {
    if (!grant()) return nullptr;
    void* grown = std::realloc(block, size ? size : 1);
    // Only resizing null creates a block; a moved block was counted already.
    if (grown && !block) ++live;
    return grown;
}

void heapRelease(void* block) {
    if (block) --live;
    std::free(block);
}

namespace testheap {

int liveBlocks() {
    return live;
}

FailAfter::FailAfter(int succeeding) {
    remaining = succeeding;
}
FailAfter::~FailAfter() {
    remaining = -1;
}

}  // namespace testheap
