// Start-up and shut-down of the library. theInput lives in static storage and is built
// and destroyed explicitly, so its lifetime follows the library's load and free and not
// the order in which C++ static objects happen to be run.
#include <cstdlib>
#include <new>

#include "conversion/conversion_engine.h"
#include "entry/the_input.h"
#include "platform/console.h"

namespace {

constexpr std::size_t outputBufferSize = 5120;

alignas(TtyCannaInputR) unsigned char theInputStorage[sizeof(TtyCannaInputR)];
bool initialised = false;
bool terminated = false;

TtyCannaInputR* storedInput() {
    return std::launder(reinterpret_cast<TtyCannaInputR*>(theInputStorage));
}

bool terminate();

void terminateAtExit() {
    terminate();
}

bool initialise() {
    if (initialised) return true;
    try {
        // The editor's output goes out at each line end and whenever this much waits.
        platform::standardOutput().setLineBuffered(outputBufferSize);
        new (theInputStorage) TtyCannaInputR(defaultColumns, defaultRows);
        // At process exit the library's static objects, the console stream and the
        // keyboard it consults among them, are gone before its destructors run; the
        // editor must go while they are there. Exit routines run in reverse order, so
        // this one, registered after they were built, runs before they are destroyed.
        platform::standardOutput();
        platform::keyboard();
    } catch (...) {
        return false;
    }
    initialised = true;
    std::atexit(terminateAtExit);
    return true;
}

bool terminate() {
    if (terminated) return true;
    terminated = true;
    if (initialised) {
        storedInput()->~TtyCannaInputR();
        initialised = false;
        // The erased status row would otherwise stay in the buffer.
        platform::standardOutput().flush();
    }
    conversionEngine().stopConversion();
    return true;
}

}  // namespace

TtyCannaInputR& theInput() {
    return *storedInput();
}

bool theInputReady() {
    return initialised;
}

unsigned libraryInitTerm(unsigned flag) {
    switch (flag) {
        case 0:
            return initialise() ? 1 : 0;
        case 1:
            return terminate() ? 1 : 0;
        default:
            return 0;
    }
}
