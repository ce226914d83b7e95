/*
 * Holds one engine and one typing state for the process, handed out by reference so that every
 * caller shares them.
 */
#include "conversion/conversion_state.h"

namespace {

// Constant-initialised, so they are ready before the library's constructors run.
ConversionEngine engine;
ConversionState state;

}  // namespace

ConversionEngine& conversionEngine() {
    return engine;
}

ConversionState& conversionState() {
    return state;
}

void freshConversionState(StringEntry string, ControlEntry control) {
    engine = ConversionEngine();
    state = ConversionState();
    // Left pending, startupOnce could load a library over the entries given here.
    engine.startupPending = false;
    engine.jrKanjiString = string;
    engine.jrKanjiControl = control;
    engine.conversionActive = string != nullptr && control != nullptr;
}
