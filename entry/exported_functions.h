#pragma once

#include <rexxsaa.h>

// The library's REXX functions: quorline itself, and the ones beside it that a program
// adds alone with RxFuncAdd or all at once with quorlineLoadFuncs.
extern "C" {
__attribute__((visibility("default"))) RexxFunctionHandler quorline;
__attribute__((visibility("default"))) RexxFunctionHandler quorlineSecret;
__attribute__((visibility("default"))) RexxFunctionHandler quorlineWords;
__attribute__((visibility("default"))) RexxFunctionHandler quorlineEnd;
__attribute__((visibility("default"))) RexxFunctionHandler quorlineHistory;
__attribute__((visibility("default"))) RexxFunctionHandler quorlineLoadFuncs;
__attribute__((visibility("default"))) RexxFunctionHandler quorlineDropFuncs;
}
