#include "conversion/uim/uim_engine.h"

#include <cstdint>
#include <memory>

#include "conversion/uim/uim_session.h"

namespace {

// The engine behind the entry points, and libuim when it was loaded for it: the state
// the conversion library would keep for itself.
struct UimEngine {
    std::unique_ptr<platform::LoadedModule> module;
    std::unique_ptr<UimSession> session;
};

UimEngine& engine() {
    static UimEngine running;
    return running;
}

void noWarnings(char* argument) {
    if (argument != nullptr) *reinterpret_cast<char***>(argument) = nullptr;
}

int commitRequest(char* argument) {
    auto* request = reinterpret_cast<jrKanjiStatusWithValue*>(argument);
    if (request == nullptr || request->ks == nullptr) return -1;
    UimSession* session = engine().session.get();
    if (session == nullptr) {
        *request->ks = {};
        request->val = 0;
        return 0;
    }
    request->val = session->commitComposition(reinterpret_cast<char*>(request->buffer),
                                              request->bytes_buffer, request->ks);
    return request->val;
}

}  // namespace

int uimKanjiString(int, int code, char* buffer, int size, jrKanjiStatus* status) {
    UimSession* session = engine().session.get();
    if (session != nullptr) return session->pressKey(code, buffer, size, status);
    // Without an engine every key comes back as itself, as in direct input.
    *status = {};
    if (size < 1) return 0;
    buffer[0] = static_cast<char>(code);
    return 1;
}

int uimKanjiControl(int, int request, char* argument) {
    switch (request) {
        case KC_INITIALIZE:
            noWarnings(argument);
            return uimEngineRunning() ? 0 : -1;
        case KC_FINALIZE:
            noWarnings(argument);
            stopUimEngine();
            return 0;
        case KC_SETWIDTH:
            if (engine().session) {
                engine().session->setGuideWidth(
                    static_cast<int>(reinterpret_cast<std::intptr_t>(argument)));
            }
            return 0;
        case KC_KAKUTEI:
            return commitRequest(argument);
        case KC_QUERYMAXMODESTR:
            return UimSession::modeColumns;
        case KC_QUERYCONNECTION:
            // The engine runs in the process: there is no server to lose.
            return uimEngineRunning() ? 1 : 0;
        case KC_SETINITFILENAME:
            // Canna's initialisation file means nothing to uim.
            return 0;
        default:
            return -1;
    }
}

bool uimPassesKeys() {
    return engine().session && engine().session->passesKeys();
}

bool startUimEngine(const std::vector<std::string>& engines) {
    auto module = std::make_unique<platform::LoadedModule>("uim");
    UimApi api;
    if (!*module || !findUimEntries(*module, &api)) return false;
    if (!startUimEngine(api, engines)) return false;
    engine().module = std::move(module);
    return true;
}

bool startUimEngine(const UimApi& api, const std::vector<std::string>& engines) {
    stopUimEngine();
    engine().session = UimSession::open(api, engines);
    return uimEngineRunning();
}

void stopUimEngine() {
    // The session calls into libuim as it ends, so it goes first.
    engine().session.reset();
    engine().module.reset();
}

bool uimEngineRunning() {
    return engine().session != nullptr;
}
