// quorlineEnd(): how the last line read in this process ended.
#include <cstring>

#include "entry/call_codes.h"
#include "entry/exported_functions.h"
#include "entry/line_ending.h"
#include "entry/rexx_values.h"

APIRET APIENTRY quorlineEnd(PCSZ, ULONG argc, PRXSTRING, PCSZ, PRXSTRING result) {
    if (argc != 0 || result == nullptr) return errorBadArgument;
    const char* name = lineEndingName(lastLineEnding());
    return copyResult(name, std::strlen(name), result);
}
