#include "platform/files/write_access.h"

#include <linux/capability.h>
#include <linux/magic.h>
#include <sys/fsuid.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace platform {

namespace {

constexpr long statfsFlagsValid = 0x0020;  // ST_VALID: f_flags is filled in
constexpr long statfsReadOnly = 0x0001;    // ST_RDONLY: the mount or the file system

// File systems that leave the check to the kernel's common code (modes, ACLs,
// capabilities): no permission routine of their own that could answer otherwise.
bool checksModesOnly(long type) {
    switch (type) {
        case EXT4_SUPER_MAGIC:  // also ext2 and ext3
        case XFS_SUPER_MAGIC:
        case TMPFS_MAGIC:
            return true;
        default:
            return false;
    }
}

bool readFile(const char* path, std::string& text) {
    std::FILE* file = std::fopen(path, "re");
    if (!file) return false;
    char chunk[256];
    text.clear();
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, n);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

bool hasWord(const std::string& list, const char* word) {
    const std::size_t length = std::strlen(word);
    for (std::size_t at = list.find(word); at != std::string::npos; at = list.find(word, at + 1)) {
        const bool startsWord = at == 0 || list[at - 1] == ',';
        const bool endsWord =
            at + length == list.size() || list[at + length] == ',' || list[at + length] == '\n';
        if (startsWord && endsWord) return true;
    }
    return false;
}

// SELinux and Smack also judge a write that access(2) asks about. With neither active
// the modes, ACLs and capabilities decide (Landlock, AppArmor, TOMOYO and Yama take no
// part in access(2)). Without the list of active modules, a module that labels tasks
// may be one of the two. Active modules are fixed at boot.
bool securityModulesStayOut() {
    static const bool stayOut = [] {
        std::string active;
        if (readFile("/sys/kernel/security/lsm", active))
            return !hasWord(active, "selinux") && !hasWord(active, "smack");
        std::string label;
        return !readFile("/proc/self/attr/current", label);
    }();
    return stayOut;
}

bool readId(const char* path, unsigned& id) {
    std::string text;
    if (!readFile(path, text)) return false;
    return std::sscanf(text.c_str(), "%u", &id) == 1;
}

// False when the capabilities cannot be read: then nothing may be taken from the modes.
bool readDacOverride(bool& overrides) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0) return false;
    overrides =
        (data[CAP_TO_INDEX(CAP_DAC_OVERRIDE)].effective & CAP_TO_MASK(CAP_DAC_OVERRIDE)) != 0;
    return true;
}

}  // namespace

bool WriteAccess::readOnly(const char* name, const struct statx& status) {
    if (!contextKnown) learnContext();
    switch (fromStatus(status)) {
        case Verdict::writable:
            return false;
        case Verdict::readOnly:
            return true;
        default:
            return kernelSaysReadOnly(name);
    }
}

// Learnt at the first entry that needs it: a search that matches nothing pays nothing.
void WriteAccess::learnContext() {
    contextKnown = true;
    struct statfs fileSystem;
    if (fstatfs(directoryFd, &fileSystem) != 0 || !checksModesOnly(fileSystem.f_type)) return;
    if ((fileSystem.f_flags & statfsFlagsValid) == 0 || (fileSystem.f_flags & statfsReadOnly))
        return;
    struct statx directory;
    if (statx(directoryFd, "", AT_EMPTY_PATH, STATX_MNT_ID, &directory) != 0 ||
        (directory.stx_mask & STATX_MNT_ID) == 0)
        return;
    unsigned uid = 0, gid = 0;
    if (!securityModulesStayOut() || !readDacOverride(overridesModes) ||
        !readId("/proc/sys/kernel/overflowuid", uid) ||
        !readId("/proc/sys/kernel/overflowgid", gid))
        return;
    mountId = directory.stx_mnt_id;
    overflowUid = uid;
    overflowGid = gid;
    // An id that is no valid one changes nothing and gives back the current one.
    fsuid = static_cast<uid_t>(setfsuid(static_cast<uid_t>(-1)));
    statusMayDecide = true;
}

// The kernel's own order: the owner is judged by the owner's bits alone (an ACL never
// applies to the owner); anyone else may be granted write by group or other bits or by
// an ACL entry, which only the kernel knows; with no write bit for group and other
// nobody but the owner is. CAP_DAC_OVERRIDE grants write whatever the modes. A
// read-only mount, an immutable entry or an id with no mapping deny it even to root.
WriteAccess::Verdict WriteAccess::fromStatus(const struct statx& status) const {
    constexpr unsigned needed = STATX_TYPE | STATX_MODE | STATX_UID | STATX_GID | STATX_MNT_ID;
    if (!statusMayDecide || (status.stx_mask & needed) != needed) return Verdict::unsettled;
    if (status.stx_mnt_id != mountId) return Verdict::unsettled;  // a mount point or a link
    const unsigned type = status.stx_mode & S_IFMT;
    if (type != S_IFREG && type != S_IFDIR) return Verdict::unsettled;
    if ((status.stx_attributes_mask & STATX_ATTR_IMMUTABLE) == 0 ||
        (status.stx_attributes & STATX_ATTR_IMMUTABLE) != 0)
        return Verdict::unsettled;
    if (status.stx_uid == overflowUid || status.stx_gid == overflowGid) return Verdict::unsettled;
    if (overridesModes) return Verdict::writable;
    if (status.stx_uid == fsuid)
        return (status.stx_mode & S_IWUSR) ? Verdict::writable : Verdict::readOnly;
    if ((status.stx_mode & (S_IWGRP | S_IWOTH)) == 0) return Verdict::readOnly;
    return Verdict::unsettled;
}

bool WriteAccess::kernelSaysReadOnly(const char* name) const {
    return faccessat(directoryFd, name, W_OK, AT_EACCESS) != 0 &&
           (errno == EACCES || errno == EROFS || errno == EPERM);
}

}  // namespace platform
