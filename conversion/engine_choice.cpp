#include "conversion/engine_choice.h"

#include <cstring>

namespace {

constexpr const char* uimPrefix = "uim:";

// uim names some engines after the encoding they speak: Debian's Anthy is
// "anthy-utf8" alone.
std::vector<std::string> uimNamesOf(const std::string& engine) {
    if (engine == "anthy") return {"anthy", "anthy-utf8"};
    return {engine};
}

}  // namespace

EngineChoice engineChoice(const char* setting) {
    EngineChoice choice;
    if (setting == nullptr || *setting == '\0') {
        choice.canna = true;
        choice.cannaNeedsServer = true;
        choice.uimEngines = uimNamesOf("anthy");
    } else if (std::strcmp(setting, "canna") == 0) {
        choice.canna = true;
    } else if (std::strncmp(setting, uimPrefix, std::strlen(uimPrefix)) == 0 &&
               setting[std::strlen(uimPrefix)] != '\0') {
        choice.uimEngines = uimNamesOf(setting + std::strlen(uimPrefix));
    }
    // "none", and a name that is none of these: no conversion.
    return choice;
}
