#pragma once

#include <cstddef>

// The runtime heap as the editor uses it. Every block of a line's life comes from here,
// so the tests can link a heap that fails on a chosen allocation.
void* heapAllocate(std::size_t size);
void* heapResize(void* block, std::size_t size);  // null on failure; the block stays valid
void heapRelease(void* block);
