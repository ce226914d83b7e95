#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

namespace platform {

// Whether the user may write the entries of one directory, as access(2) answers it with
// the effective ids. Where an entry's status settles the answer it is taken from there:
// asking the kernel about every entry was most of the cost of listing a big directory.
// Everywhere else (ACLs that may take part, group and other write bits of another
// user's entry, other mounts, file systems with their own checks, security modules that
// judge writes) the kernel is asked.
class WriteAccess {
  public:
    explicit WriteAccess(int directoryFd) : directoryFd(directoryFd) {}

    // status: the entry's, from statx following symbolic links as access(2) does.
    bool readOnly(const char* name, const struct statx& status);

  private:
    enum class Verdict { writable, readOnly, unsettled };

    void learnContext();
    Verdict fromStatus(const struct statx& status) const;
    bool kernelSaysReadOnly(const char* name) const;

    int directoryFd;
    bool contextKnown = false;
    bool statusMayDecide = false;
    unsigned long long mountId = 0;
    uid_t fsuid = 0;
    bool overridesModes = false;  // CAP_DAC_OVERRIDE: root writes whatever the modes say
    uid_t overflowUid = 0;        // what stat shows for an id with no mapping here
    gid_t overflowGid = 0;
};

}  // namespace platform
