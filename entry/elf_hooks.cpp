// The system loader's initialisation and termination calls, as the shared object's
// constructor and destructor.
#include "entry/the_input.h"
#include "platform/loader/standard_descriptors.h"

namespace {

__attribute__((constructor)) void libraryLoaded() {
    // Before the conversion library opens its socket.
    platform::occupyClosedStandardDescriptors();
    libraryInitTerm(0);
}

__attribute__((destructor)) void libraryFreed() {
    libraryInitTerm(1);
}

}  // namespace
