#pragma once

#include <cstdint>

// The OS/2 Control Program's basic types, as the editor's code uses them. Not to be
// included beside the REXX header, which has its own (wider) ULONG.
using ULONG = std::uint32_t;
using LONG = std::int32_t;
using USHORT = std::uint16_t;
using UCHAR = unsigned char;
using APIRET = std::uint32_t;
using HDIR = std::uint32_t;
using HMODULE = void*;
using PFN = void (*)();

constexpr APIRET NO_ERROR = 0;
