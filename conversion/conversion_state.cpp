#include "conversion/conversion_state.h"

namespace {

// Constant-initialised, so it is ready before the library's constructors run.
ConversionState state;

}  // namespace

ConversionState& conversionState() {
    return state;
}

void freshConversionState(StringEntry string, ControlEntry control) {
    state = ConversionState();
    state.startupPending = false;
    state.jrKanjiString = string;
    state.jrKanjiControl = control;
    state.conversionActive = string != nullptr && control != nullptr;
}
