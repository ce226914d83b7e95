/*
 * Defines the library's two C entry points as thin forwarders to a pair of handlers kept for the
 * whole process. Setting null handlers returns both calls to their idle answers.
 */
#include "fake_canna.h"

namespace {

FakeStringHandler stringHandler = nullptr;
FakeControlHandler controlHandler = nullptr;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void fakeCannaSetHandlers(FakeStringHandler string,
                                                                 FakeControlHandler control) {
    stringHandler = string;
    controlHandler = control;
}

__attribute__((visibility("default"))) int jrKanjiString(const int context, const int code,
                                                         char* buffer, const int size,
                                                         jrKanjiStatus* status) {
    // The handler must fill status itself; only the idle path below clears it, so that its caller
    // finds no echo and no info flags.
    if (stringHandler != nullptr) return stringHandler(context, code, buffer, size, status);
    *status = jrKanjiStatus{};
    return 0;
}

__attribute__((visibility("default"))) int jrKanjiControl(const int context, const int request,
                                                          char* argument) {
    if (controlHandler != nullptr) return controlHandler(context, request, argument);
    return 0;
}
}
