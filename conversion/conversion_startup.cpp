#include <cstdlib>

#include "conversion/canna_input.h"
#include "conversion/finalization_warnings.h"
#include "conversion/startup_services.h"
#include "platform/console.h"
#include "platform/loader/host_lookup.h"
#include "platform/loader/module_loader.h"

namespace {

constexpr int hostNameSize = 40;
constexpr std::size_t outputBufferSize = 5120;

void makeOutputLineBuffered() {
    platform::standardOutput().setLineBuffered(outputBufferSize);
}

}  // namespace

void CannaInput::startupOnce() {
    ConversionState& state = conversionState();
    if (state.startupPending == 0) return;
    makeOutputLineBuffered();
    startConversion();
    // Also when conversion stayed off: it is never tried again.
    state.startupPending = 0;
}

void CannaInput::skipStartup() {
    conversionState().startupPending = 0;
}

void CannaInput::startConversion() {
    char host[hostNameSize];
    if (!platform::localHostName(host, sizeof host) || !platform::hostKnown(host)) return;
    // Settings the library would overflow on leave it unloaded, as if it were missing.
    StartupServices system;
    if (!settingsFitLibrary(system)) return;

    platform::LoadedModule module("canna");
    if (!module) return;
    PFN stringEntry = module.entryPoint("jrKanjiString");
    PFN controlEntry = module.entryPoint("jrKanjiControl");
    if (stringEntry == nullptr || controlEntry == nullptr) return;
    ConversionState& state = conversionState();
    state.jrKanjiString = reinterpret_cast<StringEntry>(stringEntry);
    state.jrKanjiControl = reinterpret_cast<ControlEntry>(controlEntry);
    state.cannaModule = module.release();
    state.conversionActive = 1;

    std::atexit(stopConversion);
    StartupServices library(state.jrKanjiControl);
    initializeConversion(library, state.defaultInitPath);
}

void CannaInput::stopConversion() {
    // Runs once: at process exit or when the library is unloaded, whichever is first.
    ConversionState& state = conversionState();
    if (state.cannaModule == nullptr) return;
    char** warnings = nullptr;
    if (state.jrKanjiControl != nullptr) {
        state.jrKanjiControl(conversionContext, KC_FINALIZE, reinterpret_cast<char*>(&warnings));
        writeFinalizationWarnings(warnings);
    }
    HMODULE module = state.cannaModule;
    state.cannaModule = nullptr;
    // Nothing may call into the module once it is gone.
    state.conversionActive = 0;
    state.jrKanjiString = nullptr;
    state.jrKanjiControl = nullptr;
    DosFreeModule(module);
}

int CannaInput::homeInitMissing() {
    StartupServices system;
    return ::homeInitMissing(system);
}

int CannaInput::scriptDriveDefault() {
    StartupServices system;
    return ::scriptDriveDefault(system, conversionState().defaultInitPath);
}
