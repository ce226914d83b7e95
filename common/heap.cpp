/*
 * Wraps malloc, realloc and free; a zero size becomes one, so null means failure.
 */
#include "common/heap.h"

#include <cstdlib>

void* heapAllocate(std::size_t size) { return std::malloc(size ? size : 1); }

void* heapResize(void* block, std::size_t size) { return std::realloc(block, size ? size : 1); }

void heapRelease(void* block) { std::free(block); }
