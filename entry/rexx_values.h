#pragma once

#include <rexxsaa.h>

#include <cstddef>
#include <string>

// The interpreter's counted strings as the library's functions take and give them.

// An argument's text up to its first zero byte, never beyond its counted length; null
// when the argument is omitted (or beyond the count).
const char* argumentText(ULONG argc, PRXSTRING argv, ULONG index, std::string& storage);

// The empty string as the result.
void setEmpty(PRXSTRING result);

// The text as the result: in the interpreter's buffer when it fits, else in a block of the
// interpreter's own memory. Non-zero (an OS/2 error code) when that block cannot be had.
APIRET copyResult(const char* text, std::size_t length, PRXSTRING result);
APIRET copyResult(const std::string& text, PRXSTRING result);
