#include "platform/memory/dos_alloc_mem.h"

#include <rexxsaa.h>

// The interpreter releases a long result with its own allocator, so the block must come
// from it.
std::uint32_t DosAllocMem(void** base, std::uint32_t size, std::uint32_t flags) {
    constexpr std::uint32_t required = PAG_COMMIT | PAG_READ | PAG_WRITE;
    if (base == nullptr || size == 0 || (flags & required) != required)
        return ERROR_INVALID_PARAMETER;
    void* block = RexxAllocateMemory(size);
    if (block == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
    *base = block;
    return 0;
}
