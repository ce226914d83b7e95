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
    if (startupPending == 0) return;
    makeOutputLineBuffered();
    startConversion();
    // Also when conversion stayed off: it is never tried again.
    startupPending = 0;
}

void CannaInput::skipStartup() {
    startupPending = 0;
}

void CannaInput::startConversion() {
    char host[hostNameSize];
    if (!platform::localHostName(host, sizeof host) || !platform::hostKnown(host)) return;
    // Settings the library would overflow on leave it unloaded, as if it were missing.
    if (!settingsFitLibrary(systemStartupServices())) return;

    platform::LoadedModule module("canna");
    if (!module) return;
    PFN stringEntry = module.entryPoint("jrKanjiString");
    PFN controlEntry = module.entryPoint("jrKanjiControl");
    if (stringEntry == nullptr || controlEntry == nullptr) return;
    jrKanjiString = reinterpret_cast<decltype(jrKanjiString)>(stringEntry);
    jrKanjiControl = reinterpret_cast<decltype(jrKanjiControl)>(controlEntry);
    cannaModule = module.release();
    conversionActive = 1;

    std::atexit(stopConversion);
    initializeConversion(systemStartupServices());
}

void CannaInput::stopConversion() {
    // Runs once: at process exit or when the library is unloaded, whichever is first.
    if (cannaModule == nullptr) return;
    char** warnings = nullptr;
    if (jrKanjiControl != nullptr) {
        jrKanjiControl(conversionContext, KC_FINALIZE, reinterpret_cast<char*>(&warnings));
        writeFinalizationWarnings(warnings);
    }
    HMODULE module = cannaModule;
    cannaModule = nullptr;
    // Nothing may call into the module once it is gone.
    conversionActive = 0;
    jrKanjiString = nullptr;
    jrKanjiControl = nullptr;
    DosFreeModule(module);
}

int CannaInput::homeInitMissing() {
    return ::homeInitMissing(systemStartupServices());
}

int CannaInput::scriptDriveDefault() {
    return ::scriptDriveDefault(systemStartupServices(), defaultInitPath);
}
