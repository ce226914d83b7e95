#include <cstdlib>
#include <cstring>

#include "conversion/canna_input.h"
#include "conversion/canna_settings.h"
#include "conversion/conversion_engine.h"
#include "conversion/engine_choice.h"
#include "conversion/euc_text.h"
#include "conversion/finalization_warnings.h"
#include "conversion/startup_services.h"
#include "conversion/uim/engine_process.h"
#include "editor/basic_keys.h"
#include "platform/console.h"
#include "platform/loader/host_lookup.h"
#include "platform/loader/module_loader.h"

namespace {

constexpr int hostNameSize = 40;

void stopAtExit() {
    conversionEngine().stopConversion();
}

}  // namespace

const char* ConversionEngine::startupOnce() {
    ConversionEngine& engine = *this;
    if (!engine.startupPending) return nullptr;
    const char* fault = startConversion();
    // Also when conversion stayed off: it is never tried again.
    engine.startupPending = false;
    return fault;
}

void CannaInput::startEngine() {
    const char* fault = conversionEngine().startupOnce();
    // Keys come back as themselves; the bottom row says why, as the guide line, from the
    // first prompt on.
    if (fault != nullptr) {
        copyWholeEuc(conversion.guideCopy, guideCopySize, fault,
                     static_cast<int>(std::strlen(fault)));
    }
}

void ConversionEngine::skipStartup() {
    startupPending = false;
}

const char* ConversionEngine::startConversion() {
    functionKeys = !basicKeysOnly();
    const EngineChoice choice = engineChoice(std::getenv("QUORLINE_ENGINE"));
    if (choice.canna && startCanna(choice.cannaNeedsServer)) return nullptr;
    if (choice.uimEngines.empty()) return nullptr;
    const EngineStart started = startEngineProcess(choice.uimEngines);
    if (started == EngineStart::unavailable) return nullptr;
    ConversionEngine& engine = *this;
    engine.jrKanjiString = processKanjiString;
    engine.jrKanjiControl = processKanjiControl;
    engine.conversionActive = true;
    std::atexit(stopAtExit);
    if (started == EngineStart::failed) return engineProcessFault();
    StartupServices library(engine.jrKanjiControl);
    initializeConversion(library, engine.defaultInitPath);
    return nullptr;
}

bool ConversionEngine::startCanna(bool needsServer) {
    char host[hostNameSize];
    if (!platform::localHostName(host, sizeof host) || !platform::hostKnown(host)) return false;
    // Settings the library would overflow on leave it unloaded, as if it were missing.
    StartupServices system;
    if (!settingsFitLibrary(system)) return false;

    platform::LoadedModule module("canna");
    if (!module) return false;
    PFN stringEntry = module.entryPoint("jrKanjiString");
    PFN controlEntry = module.entryPoint("jrKanjiControl");
    if (stringEntry == nullptr || controlEntry == nullptr) return false;
    ConversionEngine& engine = *this;
    engine.jrKanjiString = reinterpret_cast<StringEntry>(stringEntry);
    engine.jrKanjiControl = reinterpret_cast<ControlEntry>(controlEntry);
    engine.cannaModule = module.release();
    engine.conversionActive = true;
    engine.guardsReading = true;

    std::atexit(stopAtExit);
    StartupServices library(engine.jrKanjiControl);
    initializeConversion(library, engine.defaultInitPath);
    applyCannaSettings(engine.jrKanjiControl, engine.functionKeys);
    if (!needsServer || engine.jrKanjiControl(conversionContext, KC_QUERYCONNECTION, nullptr) == 1)
        return true;
    // Without its server Canna gives kana but no kanji; another engine may do better.
    // Its warnings of the finalisation say only that.
    char** warnings = nullptr;
    engine.jrKanjiControl(conversionContext, KC_FINALIZE, reinterpret_cast<char*>(&warnings));
    forgetLibrary();
    return false;
}

void ConversionEngine::stopConversion() {
    // Runs once: at process exit or when the library is unloaded, whichever is first.
    ConversionEngine& engine = *this;
    if (engine.jrKanjiControl == nullptr) return;
    char** warnings = nullptr;
    engine.jrKanjiControl(conversionContext, KC_FINALIZE, reinterpret_cast<char*>(&warnings));
    writeFinalizationWarnings(warnings);
    forgetLibrary();
}

// The editor's conversion state is left as it is: it is read only while conversion is on.
void ConversionEngine::forgetLibrary() {
    ConversionEngine& engine = *this;
    HMODULE module = engine.cannaModule;
    engine.cannaModule = nullptr;
    // Nothing may call into the module once it is gone.
    engine.conversionActive = false;
    engine.jrKanjiString = nullptr;
    engine.jrKanjiControl = nullptr;
    engine.guardsReading = false;
    if (module != nullptr) DosFreeModule(module);
}

bool ConversionEngine::homeInitMissing() {
    StartupServices system;
    return ::homeInitMissing(system);
}

int ConversionEngine::scriptDriveDefault() {
    StartupServices system;
    return ::scriptDriveDefault(system, defaultInitPath);
}
