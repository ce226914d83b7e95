/*
 * Binds libuim at run time: each row of a table pairs a symbol name with the byte offset of a
 * UimApi member, and the lookup stores the address found at that offset. The members are collected
 * in a local table first, so the caller's table changes only when every row was found.
 */
#include "conversion/uim/uim_api.h"

#include <cstddef>
#include <cstring>

namespace {

struct NamedEntry {
    const char* name;
    std::size_t offset;  // of the pointer in UimApi
};

// A member added to UimApi needs a row here too; without one it stays null while findUimEntries
// still returns true.
#define UIM_ENTRY(field, symbol) \
    { symbol, offsetof(UimApi, field) }

constexpr NamedEntry uimEntries[] = {
    UIM_ENTRY(init, "uim_init"),
    UIM_ENTRY(quit, "uim_quit"),
    UIM_ENTRY(createContext, "uim_create_context"),
    UIM_ENTRY(releaseContext, "uim_release_context"),
    UIM_ENTRY(currentImName, "uim_get_current_im_name"),
    UIM_ENTRY(setPreeditCallbacks, "uim_set_preedit_cb"),
    UIM_ENTRY(setCandidateCallbacks, "uim_set_candidate_selector_cb"),
    UIM_ENTRY(setPropertyListCallback, "uim_set_prop_list_update_cb"),
    UIM_ENTRY(updatePropertyList, "uim_prop_list_update"),
    UIM_ENTRY(pressKey, "uim_press_key"),
    UIM_ENTRY(releaseKey, "uim_release_key"),
    UIM_ENTRY(resetContext, "uim_reset_context"),
    UIM_ENTRY(modeCount, "uim_get_nr_modes"),
    UIM_ENTRY(currentMode, "uim_get_current_mode"),
    UIM_ENTRY(setMode, "uim_set_mode"),
    UIM_ENTRY(modeName, "uim_get_mode_name"),
    UIM_ENTRY(candidate, "uim_get_candidate"),
    UIM_ENTRY(candidateText, "uim_candidate_get_cand_str"),
    UIM_ENTRY(freeCandidate, "uim_candidate_free"),
    UIM_ENTRY(setCandidateIndex, "uim_set_candidate_index"),
    UIM_ENTRY(converter, "uim_iconv"),
};

#undef UIM_ENTRY

}  // namespace

bool findUimEntries(const platform::LoadedModule& module, UimApi* api) {
    UimApi found = {};
    for (const NamedEntry& entry : uimEntries) {
        PFN address = module.entryPoint(entry.name);
        // One missing symbol fails the whole lookup and leaves *api as it was, so a caller must
        // not use the table after false.
        if (address == nullptr) return false;
        // Every member is a pointer of the same size; uim_iconv is a variable, whose
        // address the loader hands out the same way.
        std::memcpy(reinterpret_cast<char*>(&found) + entry.offset, &address, sizeof address);
    }
    *api = found;
    return true;
}
