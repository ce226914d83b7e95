#pragma once

#include "platform/os2_errors.h"
#include "platform/os2_types.h"

// Run-time module loading with the OS/2 calls, over the system's dynamic loader.
// A module name such as "canna" stands for the shared library installed under it.

// Loads a module; on failure writes what failed to load into failName (failLength
// bytes, zero-terminated when failLength > 0) and leaves *module null.
APIRET DosLoadModule(char* failName, ULONG failLength, const char* moduleName, HMODULE* module);

// Finds an entry point by name (ordinal 0 only; there are no ordinals here).
APIRET DosQueryProcAddr(HMODULE module, ULONG ordinal, const char* procName, PFN* address);

APIRET DosFreeModule(HMODULE module);

namespace platform {

// The file name under which a module of that name is installed on this system.
const char* moduleFileName(const char* moduleName);

// Holds a loaded module and frees it unless it is released to another owner.
class LoadedModule {
  public:
    explicit LoadedModule(const char* moduleName);
    ~LoadedModule();
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    explicit operator bool() const { return handle != nullptr; }
    PFN entryPoint(const char* name) const;  // null when missing
    HMODULE release();

  private:
    HMODULE handle = nullptr;
};

}  // namespace platform
