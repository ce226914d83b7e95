// quorlineLoadFuncs and quorlineDropFuncs: every function of the library registered, or
// dropped, at once, as RexxUtil's SysLoadFuncs and SysDropFuncs do.
// The registration calls, which the header declares only when asked.
#define INCL_RXFUNC
#include <rexxsaa.h>

#include "entry/call_codes.h"
#include "entry/exported_functions.h"
#include "entry/rexx_values.h"

namespace {

// The name each function is registered under, which is also its entry point.
constexpr const char* functionNames[] = {
    "quorline",        "quorlineSecret",    "quorlineWords",     "quorlineEnd",
    "quorlineHistory", "quorlineLoadFuncs", "quorlineDropFuncs",
};

constexpr const char* moduleName = "quorline";

}  // namespace

// A name already registered (by RxFuncAdd, or an earlier load) stays as it is.
APIRET APIENTRY quorlineLoadFuncs(PCSZ, ULONG argc, PRXSTRING, PCSZ, PRXSTRING result) {
    if (argc != 0) return errorBadArgument;
    for (const char* name : functionNames) RexxRegisterFunctionDll(name, moduleName, name);
    setEmpty(result);
    return 0;
}

APIRET APIENTRY quorlineDropFuncs(PCSZ, ULONG argc, PRXSTRING, PCSZ, PRXSTRING result) {
    if (argc != 0) return errorBadArgument;
    for (const char* name : functionNames) RexxDeregisterFunction(name);
    setEmpty(result);
    return 0;
}
