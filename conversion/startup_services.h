#pragma once

// What the initialisation steps of the conversion start-up use of the system: the
// environment, files, the current drive and the library's control requests. Tests put
// a fake drive and a request recorder in place of the real ones.
class StartupServices {
  public:
    virtual ~StartupServices() = default;
    virtual const char* environment(const char* name);  // null when not set
    virtual bool fileExists(const char* path);
    virtual int currentDrive();           // a letter, or 0 when there is none
    virtual int changeDrive(int letter);  // 0 when changed
    virtual int control(int request, char* argument);
};

// The services of the running system, with requests going to the loaded library.
StartupServices& systemStartupServices();

// Tells the library its initialisation file (from KANSET, or the drive of the default
// file when there is no per-user one) and initialises it, with the drive in effect
// while it does so; the drive is put back afterwards.
void initializeConversion(StartupServices& services);

int homeInitMissing(StartupServices& services);
int scriptDriveDefault(StartupServices& services, char* defaultInitPath);
