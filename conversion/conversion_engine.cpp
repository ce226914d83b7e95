#include "conversion/conversion_engine.h"

namespace {

// Constant-initialised, so that it is ready before the library's constructors run.
ConversionEngine engine;

}  // namespace

ConversionEngine& conversionEngine() {
    return engine;
}

void freshConversionEngine(StringEntry string, ControlEntry control) {
    engine = ConversionEngine();
    engine.startupPending = false;
    engine.jrKanjiString = string;
    engine.jrKanjiControl = control;
    engine.conversionActive = string != nullptr && control != nullptr;
}
