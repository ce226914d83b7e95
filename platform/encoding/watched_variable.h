#pragma once

#include <cstddef>
#include <string>

namespace platform {

// One environment variable that a caller reads at every call, for a few comparisons while
// the environment stays as it was: it is looked up again only when the environment's
// array, its length or its last entry changed, or the variable's own entry (a program may
// set it between two calls, as a REXX program does with value(..., 'ENVIRONMENT')).
// A lookup through getenv walks the whole environment each time.
class WatchedVariable {
  public:
    explicit WatchedVariable(const char* name);

    const char* value();  // as getenv answers; null when unset

  private:
    bool unchanged() const;
    void lookUp();

    std::string prefix;  // "NAME="
    char** array = nullptr;
    std::size_t count = 0;
    const char* last = nullptr;
    const char* entry = nullptr;  // "NAME=value" in the environment, or null
    std::size_t slot = 0;         // where in the array
    std::string entryText;        // its text as looked up: its block may hold another since
};

}  // namespace platform
