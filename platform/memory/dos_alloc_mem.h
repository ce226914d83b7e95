#pragma once

#include <cstdint>

#include "platform/os2_errors.h"

// Memory object flags of the OS/2 Control Program.
constexpr std::uint32_t PAG_READ = 0x01;
constexpr std::uint32_t PAG_WRITE = 0x02;
constexpr std::uint32_t PAG_COMMIT = 0x10;

// Obtains a committed, readable and writable memory object that the REXX interpreter
// takes over (and releases) when it is handed back as a function result. Returns 0 or
// an error code; *base is set only on success.
std::uint32_t DosAllocMem(void** base, std::uint32_t size, std::uint32_t flags);
