// The conversion library copies some of its settings into fixed buffers without checking
// their length. Measured against the installed client library: one byte more than each
// limit here overflows its buffer (glibc's checks abort the process there).
#include <cstring>

#include "conversion/startup_services.h"

namespace {

struct VariableLimit {
    const char* name;
    std::size_t longest;  // in bytes, without the terminating zero
};

// Read by the library itself at initialisation: the home directory, for its per-user
// file, and its own variable naming the initialisation file.
constexpr VariableLimit variableLimits[] = {
    {"HOME", 1011},
    {"CANNAFILE", 1023},
};

// The name of the initialisation file handed over with KC_SETINITFILENAME.
constexpr std::size_t longestInitFileName = 207;

bool fits(const char* value, std::size_t longest) {
    return value == nullptr || std::strlen(value) <= longest;
}

}  // namespace

bool settingsFitLibrary(StartupServices& services) {
    for (const VariableLimit& limit : variableLimits) {
        if (!fits(services.environment(limit.name), limit.longest)) return false;
    }
    const char* kanset = services.environment("KANSET");
    return kanset == nullptr || fits(kansetFileName(kanset), longestInitFileName);
}
