/*
 * Implements the OS/2 module calls on dlopen, dlsym and dlclose. DosLoadModule turns a module name
 * into a library file name, from the table, as a path, or by pattern, and the handle it yields is
 * the dlopen handle itself. LoadedModule goes through the same three calls: it loads in the
 * constructor, looks up through entryPoint, and frees in the destructor unless release gave the
 * handle away.
 */
#include "platform/loader/module_loader.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

struct ModuleFile {
    const char* moduleName;
    const char* fileName;
};

// Modules known by the name the editor asks for; the rest follow the usual pattern.
constexpr ModuleFile knownModules[] = {
    {"canna", "libcanna.so.1"},
    {"uim", "libuim.so.8"},
};

// The caller's buffer is the limit: a longer name is cut, as the failure name is only a hint.
void reportFailure(char* failName, ULONG failLength, const char* what) {
    if (failName == nullptr || failLength == 0) return;
    if (what == nullptr) what = "";
    // One byte is kept for the terminator: with failLength 4, "libuim.so.8" is reported as "lib".
    const std::size_t length = std::min<std::size_t>(std::strlen(what), failLength - 1);
    std::memcpy(failName, what, length);
    failName[length] = '\0';
}

}  // namespace

namespace platform {

// Null means the table has no such name; DosLoadModule then builds the file name itself.
const char* moduleFileName(const char* moduleName) {
    for (const ModuleFile& known : knownModules) {
        if (std::strcmp(known.moduleName, moduleName) == 0) return known.fileName;
    }
    return nullptr;
}

LoadedModule::LoadedModule(const char* moduleName) {
    char failName[100];
    if (DosLoadModule(failName, sizeof failName, moduleName, &handle) != NO_ERROR) {
        handle = nullptr;
    }
}

LoadedModule::~LoadedModule() {
    if (handle != nullptr) DosFreeModule(handle);
}

// An object whose load failed also gets null here, since DosQueryProcAddr refuses a null handle.
PFN LoadedModule::entryPoint(const char* name) const {
    PFN address = nullptr;
    if (DosQueryProcAddr(handle, 0, name, &address) != NO_ERROR) return nullptr;
    return address;
}

// The destructor then finds null and frees nothing, so the caller must pass the handle to
// DosFreeModule.
HMODULE LoadedModule::release() {
    HMODULE owned = handle;
    handle = nullptr;
    return owned;
}

}  // namespace platform

APIRET DosLoadModule(char* failName, ULONG failLength, const char* moduleName, HMODULE* module) {
    *module = nullptr;
    if (moduleName == nullptr || *moduleName == '\0') {
        reportFailure(failName, failLength, "");
        return ERROR_MOD_NOT_FOUND;
    }
    char fileName[256];
    const char* known = platform::moduleFileName(moduleName);
    if (known != nullptr) {
        std::snprintf(fileName, sizeof fileName, "%s", known);
    } else if (std::strchr(moduleName, '/') != nullptr) {
        std::snprintf(fileName, sizeof fileName, "%s", moduleName);
    } else {
        std::snprintf(fileName, sizeof fileName, "lib%s.so", moduleName);
    }
    // RTLD_NOW makes a library with unresolved functions fail here instead of at a later call;
    // RTLD_LOCAL keeps its symbols from satisfying libraries loaded afterwards.
    void* handle = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        reportFailure(failName, failLength, fileName);
        return ERROR_MOD_NOT_FOUND;
    }
    *module = handle;
    return NO_ERROR;
}

APIRET DosQueryProcAddr(HMODULE module, ULONG ordinal, const char* procName, PFN* address) {
    *address = nullptr;
    if (module == nullptr) return ERROR_INVALID_HANDLE;
    if (ordinal != 0 || procName == nullptr) return ERROR_PROC_NOT_FOUND;
    void* symbol = dlsym(module, procName);
    if (symbol == nullptr) return ERROR_PROC_NOT_FOUND;
    // POSIX guarantees that a function's address survives the trip through void*.
    *address = reinterpret_cast<PFN>(symbol);
    return NO_ERROR;
}

APIRET DosFreeModule(HMODULE module) {
    if (module == nullptr) return ERROR_INVALID_HANDLE;
    return dlclose(module) == 0 ? NO_ERROR : ERROR_INVALID_HANDLE;
}
