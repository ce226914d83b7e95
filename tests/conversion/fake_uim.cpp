/*
 * Implements the uim C functions on top of one FakeUim record that the test reads and changes.
 * Calls from the code under test are counted or logged there, and the callbacks it registers are
 * stored. The test then plays the engine through commit, showPreedit and the list methods, which
 * call those callbacks with the cookie from uim_create_context. A context must therefore exist,
 * with the matching callbacks registered, before the test drives any of them.
 */
#include "fake_uim.h"

#include <uim/uim-im-switcher.h>
#include <uim/uim-util.h>
#include <uim/uim.h>

#include <cstdint>

namespace {

// Held by pointer so that a reset can replace it whole. It is not destroyed at exit, so a uim_quit
// made during static destruction still has a record to count in.
FakeUim* state = new FakeUim;

// A context is only a token here: the fake has one engine at a time.
uim_context token() {
    // Only the address matters: it is a non-null handle that stays the same for every context.
    static int context;
    return reinterpret_cast<uim_context>(&context);
}

struct uim_code_converter noConversion = {};

}  // namespace

FakeUim& fakeUim() {
    return *state;
}

// References obtained from fakeUim before this call dangle afterwards, and the stored callbacks
// and cookie are gone too.
void resetFakeUim() {
    delete state;
    state = new FakeUim;
}

void FakeUim::commit(const char* text) {
    commitCallback(cookie, text);
}

// One update is a clear, a push for each segment in order, then the update call that marks the
// preedit as complete. An empty list sends only clear and update, which removes the preedit.
void FakeUim::showPreedit(const std::vector<std::pair<int, std::string>>& segments) {
    clearCallback(cookie);
    for (const auto& [attributes, text] : segments) pushCallback(cookie, attributes, text.c_str());
    updateCallback(cookie);
}

void FakeUim::openList(int count, int pageSize) {
    activateCallback(cookie, count, pageSize);
}

void FakeUim::select(int index) {
    selectCallback(cookie, index);
}

void FakeUim::closeList() {
    deactivateCallback(cookie);
}

extern "C" {

__attribute__((visibility("default"))) struct uim_code_converter* uim_iconv = &noConversion;

__attribute__((visibility("default"))) int uim_init() {
    if (state->initResult == 0) ++state->inits;  // only a uim that started is ended
    return state->initResult;
}

__attribute__((visibility("default"))) void uim_quit() {
    ++state->quits;
}

__attribute__((visibility("default"))) uim_context uim_create_context(
    void* cookie, const char*, const char*, const char* engine, struct uim_code_converter*,
    void (*commit)(void*, const char*)) {
    // Logged before the failure check, so a refused engine still shows up among those asked for. A
    // null name is logged as an empty string.
    state->enginesAsked.emplace_back(engine ? engine : "");
    if (state->createFails) return nullptr;
    ++state->contexts;
    // A test may set engineGiven beforehand to grant another engine than the one asked for.
    // Otherwise the first name asked for is kept, and later contexts report it too until the
    // reset.
    if (state->engineGiven.empty()) state->engineGiven = engine ? engine : "";
    state->cookie = cookie;
    state->commitCallback = commit;
    return token();
}

__attribute__((visibility("default"))) void uim_release_context(uim_context) {
    ++state->releases;
}

__attribute__((visibility("default"))) const char* uim_get_current_im_name(uim_context) {
    return state->engineGiven.c_str();
}

__attribute__((visibility("default"))) void uim_set_preedit_cb(uim_context, void (*clear)(void*),
                                                               void (*push)(void*, int,
                                                                            const char*),
                                                               void (*update)(void*)) {
    state->clearCallback = clear;
    state->pushCallback = push;
    state->updateCallback = update;
}

__attribute__((visibility("default"))) void uim_set_candidate_selector_cb(
    uim_context, void (*activate)(void*, int, int), void (*select)(void*, int),
    void (*shift)(void*, int), void (*deactivate)(void*)) {
    state->activateCallback = activate;
    state->selectCallback = select;
    state->shiftCallback = shift;
    state->deactivateCallback = deactivate;
}

__attribute__((visibility("default"))) void uim_set_prop_list_update_cb(
    uim_context, void (*update)(void*, const char*)) {
    state->propertiesCallback = update;
}

__attribute__((visibility("default"))) void uim_prop_list_update(uim_context) {
    // The callback runs inside this call, so the caller has the properties by the time it returns.
    if (state->propertiesCallback)
        state->propertiesCallback(state->cookie, state->properties.c_str());
}

__attribute__((visibility("default"))) int uim_press_key(uim_context, int key, int modifiers) {
    state->keys.emplace_back(key, modifiers);
    // The key is logged before onKey runs, so a handler that looks at keys finds the current one
    // last. Without a handler the answer is 0.
    return state->onKey ? state->onKey(key, modifiers) : 0;
}

__attribute__((visibility("default"))) int uim_release_key(uim_context, int, int) {
    return 0;
}

__attribute__((visibility("default"))) void uim_reset_context(uim_context) {
    // Only counted: a preedit or list the test has shown stays until the test clears it.
    ++state->resets;
}

__attribute__((visibility("default"))) int uim_get_nr_modes(uim_context) {
    return static_cast<int>(state->modeNames.size());
}

__attribute__((visibility("default"))) int uim_get_current_mode(uim_context) {
    return state->mode;
}

__attribute__((visibility("default"))) void uim_set_mode(uim_context, int mode) {
    state->mode = mode;
}

__attribute__((visibility("default"))) const char* uim_get_mode_name(uim_context, int mode) {
    // The bounds check lets a caller ask for a mode beyond the list and get null instead of
    // reading outside the vector.
    if (mode < 0 || mode >= static_cast<int>(state->modeNames.size())) return nullptr;
    return state->modeNames[mode].c_str();
}

__attribute__((visibility("default"))) uim_candidate uim_get_candidate(uim_context, int index,
                                                                       int) {
    // The candidate is its index, one past it so that none is null.
    return reinterpret_cast<uim_candidate>(static_cast<std::intptr_t>(index + 1));
}

__attribute__((visibility("default"))) const char* uim_candidate_get_cand_str(
    uim_candidate candidate) {
    // Undoes the shift by one: index 0 travels as 1 and comes back as 0.
    const auto index = reinterpret_cast<std::intptr_t>(candidate) - 1;
    // The list may announce more candidates than there are texts; the surplus ones read as empty
    // strings.
    if (index < 0 || index >= static_cast<std::intptr_t>(state->candidateTexts.size())) return "";
    return state->candidateTexts[index].c_str();
}

// Nothing to free, because a candidate is a number in a pointer and its text belongs to the
// record.
__attribute__((visibility("default"))) void uim_candidate_free(uim_candidate) {}

__attribute__((visibility("default"))) void uim_set_candidate_index(uim_context, int index) {
    // Stored for the test to read; the select callback is not called in return.
    state->candidateIndex = index;
}

}  // extern "C"
