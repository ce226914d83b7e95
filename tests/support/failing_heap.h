#pragma once

#include <cstddef>

// A heap for fault tests, linked in place of the normal one: it fails one chosen request.
// armHeapFailure(n) lets n further allocations and resizes succeed and fails the next
// one (once); disarmHeapFailure() lets everything succeed again.
void armHeapFailure(int successesBeforeFailure);
void disarmHeapFailure();
bool heapFailureArmed();
// Blocks handed out and not yet released.
std::size_t heapBlocksInUse();

// While set, called with each block as it goes back to the system (all its usable bytes),
// so that a test can look for what must not stay behind in freed memory. A resize then
// moves the block, and the old one goes through the watch too.
using ReleasedBlockWatch = void (*)(const unsigned char* block, std::size_t size);
void watchReleasedBlocks(ReleasedBlockWatch watch);
