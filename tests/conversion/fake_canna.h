#pragma once

#include <canna/jrkanji.h>

// The test's stand-in for the conversion library: its two entry points forward to
// handlers that the test sets; without handlers nothing is committed or echoed.
using FakeStringHandler = int (*)(int context, int code, char* buffer, int size,
                                  jrKanjiStatus* status);
using FakeControlHandler = int (*)(int context, int request, char* argument);

extern "C" {
__attribute__((visibility("default"))) void fakeCannaSetHandlers(FakeStringHandler string,
                                                                 FakeControlHandler control);
}
