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
