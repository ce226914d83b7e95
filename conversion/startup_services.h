#pragma once

#include "conversion/conversion_engine.h"

// What the initialisation steps of the conversion start-up use of the system: the
// environment, files, the current drive and the library's control requests. Tests put
// a fake drive and a request recorder in place of the real ones.
class StartupServices {
  public:
    // Requests go to control; without it they fail.
    explicit StartupServices(ControlEntry control = nullptr) : library(control) {}
    virtual ~StartupServices() = default;
    virtual const char* environment(const char* name);  // null when not set
    virtual bool fileExists(const char* path);
    virtual int currentDrive();           // a letter, or 0 when there is none
    virtual int changeDrive(int letter);  // 0 when changed
    virtual int control(int request, char* argument);

  private:
    ControlEntry library;
};

// Tells the library its initialisation file (from KANSET, or the drive of the default
// file, defaultInitPath, when there is no per-user one) and initialises it, with the
// drive in effect while it does so; the drive is put back afterwards.
void initializeConversion(StartupServices& services, char* defaultInitPath);

// KANSET: an optional drive letter, an optional colon, then optionally a comma and the
// name of the initialisation file. Gives that name, or null when there is none.
const char* kansetFileName(const char* kanset);

// Whether every value the conversion library copies into fixed buffers of its own while
// it initialises fits there; the library must not be started otherwise.
bool settingsFitLibrary(StartupServices& services);

bool homeInitMissing(StartupServices& services);
int scriptDriveDefault(StartupServices& services, char* defaultInitPath);
