#pragma once

#include <rexxsaa.h>

#include "platform/os2_errors.h"

// Codes of a failed call: the interpreter raises SYNTAX 40 on any non-zero code.
constexpr APIRET errorNotReady = 6;  // the editor could not be built at load
constexpr APIRET errorNoMemory = ERROR_NOT_ENOUGH_MEMORY;
constexpr APIRET errorEndOfInput = 38;  // a loop that reads lines must stop
constexpr APIRET errorFailed = 31;
// A text that cannot cross between the caller's encoding and the line's Shift_JIS, and
// an argument the function cannot take.
constexpr APIRET errorNotConvertible = ERROR_INVALID_PARAMETER;
constexpr APIRET errorBadArgument = ERROR_INVALID_PARAMETER;
