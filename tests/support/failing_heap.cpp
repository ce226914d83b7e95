/*
 * Wraps malloc, realloc and free with a one-shot failure countdown, a count of live blocks and a
 * look at memory about to be freed. Allocations and resizes pass the countdown before touching
 * memory, so a refused resize leaves its block valid. Releases skip it.
 */
#include "tests/support/failing_heap.h"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/heap.h"

namespace {

int countdown = -1;  // requests still to succeed; -1 when disarmed
std::size_t blocksInUse = 0;
ReleasedBlockWatch releasedWatch = nullptr;

void freeWatched(void* block) {
    if (releasedWatch != nullptr)
        releasedWatch(static_cast<const unsigned char*>(block), malloc_usable_size(block));
    std::free(block);
}

bool failThisRequest() {
    if (countdown < 0) return false;
    // From 1, the first request passes and leaves 0; the second fails and leaves -1, which disarms
    // the countdown.
    if (countdown-- > 0) return false;
    return true;
}

}  // namespace

void armHeapFailure(int successesBeforeFailure) {
    countdown = successesBeforeFailure;
}
void disarmHeapFailure() {
    countdown = -1;
}
bool heapFailureArmed() {
    return countdown >= 0;
}
std::size_t heapBlocksInUse() {
    return blocksInUse;
}

void* heapAllocate(std::size_t size) {
    if (failThisRequest()) return nullptr;
    void* block = std::malloc(size ? size : 1);
    if (block != nullptr) ++blocksInUse;
    return block;
}

void watchReleasedBlocks(ReleasedBlockWatch watch) {
    releasedWatch = watch;
}

void* heapResize(void* block, std::size_t size) {
    if (failThisRequest()) return nullptr;
    // realloc could give the old block up unseen, so a watched resize copies and frees by hand.
    // One block replaces another, so the count stays.
    if (releasedWatch != nullptr && block != nullptr) {
        void* moved = std::malloc(size ? size : 1);
        if (moved == nullptr) return nullptr;
        std::memcpy(moved, block, std::min(size, malloc_usable_size(block)));
        freeWatched(block);
        return moved;
    }
    void* resized = std::realloc(block, size ? size : 1);
    if (resized != nullptr && block == nullptr) ++blocksInUse;
    return resized;
}

void heapRelease(void* block) {
    if (block == nullptr) return;
    --blocksInUse;
    freeWatched(block);
}
