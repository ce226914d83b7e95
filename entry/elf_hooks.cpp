// The system loader's initialisation and termination calls, as the shared object's
// constructor and destructor.
#include "entry/the_input.h"

namespace {

__attribute__((constructor)) void libraryLoaded() {
    libraryInitTerm(0);
}

__attribute__((destructor)) void libraryFreed() {
    libraryInitTerm(1);
}

}  // namespace
