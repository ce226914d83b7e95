/*
 * Chooses the drive and initialisation file the conversion library starts with, then initialises
 * it. A non-empty KANSET decides both; otherwise SCRIPTDRIVE is consulted, and only when no
 * per-user file is found under HOME. The current drive is read before any change and put back
 * after KC_INITIALIZE. System access goes through the virtual methods of StartupServices, so a
 * derived class can stand in for each step.
 */
#include "conversion/startup_services.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/loader/drives.h"

namespace {

constexpr int homePathSize = 260;

bool isSet(const char* value) {
    return value != nullptr && *value != 0;
}

void applyKanset(StartupServices& services, const char* kanset) {
    // A leading comma means no letter was given: ",x" names a file and leaves the drive as it is.
    if (*kanset != ',') services.changeDrive(static_cast<unsigned char>(*kanset));
    const char* name = kansetFileName(kanset);
    if (name != nullptr) services.control(KC_SETINITFILENAME, const_cast<char*>(name));
}

}  // namespace

// The result points into kanset and lives no longer than that string. "b:,my" skips letter and
// colon and gives "my"; "b:my" has no comma there and gives null; "b:," gives an empty name, not
// null.
const char* kansetFileName(const char* kanset) {
    const char* rest = kanset;
    if (*rest != ',' && *rest != 0) {
        ++rest;  // the drive letter
        if (*rest == ':') ++rest;
    }
    return *rest == ',' ? rest + 1 : nullptr;
}

const char* StartupServices::environment(const char* name) {
    return std::getenv(name);
}

bool StartupServices::fileExists(const char* path) {
    return access(path, F_OK) == 0;
}

int StartupServices::currentDrive() {
    return platform::currentDrive();
}

int StartupServices::changeDrive(int letter) {
    return platform::changeDrive(letter);
}

int StartupServices::control(int request, char* argument) {
    if (library == nullptr) return -1;
    return library(conversionContext, request, argument);
}

void initializeConversion(StartupServices& services, char* defaultInitPath) {
    const char* kanset = services.environment("KANSET");
    const int drive = services.currentDrive();
    if (!isSet(kanset)) {
        if (homeInitMissing(services)) {
            const int letter = scriptDriveDefault(services, defaultInitPath);
            if (letter != -1) services.changeDrive(letter);
        }
    } else {
        applyKanset(services, kanset);
    }
    // The warnings of the initialisation are not shown.
    char** warnings = nullptr;
    services.control(KC_INITIALIZE, reinterpret_cast<char*>(&warnings));
    services.changeDrive(drive);
}

bool homeInitMissing(StartupServices& services) {
    const char* home = services.environment("HOME");
    if (!isSet(home)) return true;
    char path[homePathSize];
    const int length = std::snprintf(path, sizeof path, "%s/.canna", home);
    // A path that does not fit names no file that could be found.
    if (length < 0 || length >= homePathSize) return true;
    return !services.fileExists(path);
}

int scriptDriveDefault(StartupServices& services, char* defaultInitPath) {
    const char* scriptDrive = services.environment("SCRIPTDRIVE");
    if (!isSet(scriptDrive)) return -1;
    // The letter overwrites the first character of the caller's path, which must therefore be
    // writable and begin with its drive letter.
    defaultInitPath[0] = scriptDrive[0];
    if (!services.fileExists(defaultInitPath)) return -1;
    return static_cast<unsigned char>(scriptDrive[0]);
}
