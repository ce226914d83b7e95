// The read-only mark of the find layer against access(2), its definition: the mark is
// taken from an entry's status where that settles it, so every way the kernel decides
// (owner, group and other bits, ACLs, root, read-only mounts, immutable files) is tried.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/files/os2_find.h"
#include "tests/search/temp_directory.h"

namespace {

constexpr uid_t otherUid = 4242;
constexpr gid_t otherGid = 4242;

// Name to read-only mark, for every entry a search finds.
std::map<std::string, bool> marks(const char* spec) {
    std::map<std::string, bool> found;
    HDIR handle = HDIR_CREATE;
    FILEFINDBUF4 buffer;
    ULONG count = 1;
    for (APIRET rc = DosFindFirst(spec, &handle, 0x37, &buffer, sizeof buffer, &count, 2);
         rc == NO_ERROR; rc = DosFindNext(handle, &buffer, sizeof buffer, &count))
        found[std::string(buffer.achName, buffer.cchName)] = (buffer.attrFile & FILE_READONLY) != 0;
    DosFindClose(handle);
    return found;
}

bool accessSaysReadOnly(const std::string& path) {
    return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 &&
           (errno == EACCES || errno == EROFS || errno == EPERM);
}

// The entries whose mark differs from what access(2) says, with both answers.
std::string disagreements(const std::string& directory) {
    std::string report;
    const std::string prefix = directory.empty() ? "" : directory + "/";
    for (const auto& [name, readOnly] : marks((prefix + "*").c_str())) {
        if (name == "." || name == "..") continue;
        const bool expected = accessSaysReadOnly(prefix + name);
        if (readOnly != expected)
            report +=
                prefix + name + (expected ? " read-only by access\n" : " writable by access\n");
    }
    return report;
}

// Runs a check in a child process (to drop privileges or enter a mount namespace
// without touching this one); the child's text comes back. "skip: ..." when it could
// not set itself up.
std::string inChild(const std::function<std::string()>& check) {
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const std::string text = check();
        const char* at = text.data();
        std::size_t left = text.size();
        while (left > 0) {
            const ssize_t n = write(fds[1], at, left);
            if (n <= 0) break;
            at += n;
            left -= static_cast<std::size_t>(n);
        }
        _exit(0);
    }
    close(fds[1]);
    std::string text;
    char chunk[512];
    ssize_t n;
    while ((n = read(fds[0], chunk, sizeof chunk)) > 0) text.append(chunk, n);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return text;
}

bool becomeOtherUser() {
    return setgroups(0, nullptr) == 0 && setgid(otherGid) == 0 && setuid(otherUid) == 0;
}

// Files of every interesting mode: owner bits, group and other write bits, none at all.
const unsigned fileModes[] = {0000, 0200, 0400, 0444, 0600, 0644, 0660,
                              0664, 0666, 0606, 0602, 0222, 0020, 0002};

void makeFiles(const TempDirectory& dir, const std::string& stem) {
    for (unsigned mode : fileModes) dir.file(stem + std::to_string(mode), mode);
}

class ReadOnlyMarkTest : public ::testing::Test {
  protected:
    TempDirectory dir;
};

TEST_F(ReadOnlyMarkTest, AgreesWithAccessForTheUsersOwnEntries) {
    makeFiles(dir, "own");
    dir.directory("sub");
    chmod("sub", 0555);
    EXPECT_EQ(disagreements(""), "");
}

TEST_F(ReadOnlyMarkTest, RootMayWriteWhatTheModesDeny) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root";
    dir.file("locked", 0444);
    dir.file("none", 0000);
    EXPECT_EQ(marks("?o*"), (std::map<std::string, bool>{{"locked", false}, {"none", false}}));
    EXPECT_EQ(disagreements(""), "");
}

// Entries of the user, of the user's group, and of others, seen by a user without
// privileges: the owner's bits, group membership and the other bits all decide.
TEST_F(ReadOnlyMarkTest, AgreesWithAccessForAnUnprivilegedUser) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    chmod(dir.path().c_str(), 0755);
    makeFiles(dir, "mine");
    makeFiles(dir, "group");
    makeFiles(dir, "root");
    for (unsigned mode : fileModes) {
        const std::string m = std::to_string(mode);
        ASSERT_EQ(chown(("mine" + m).c_str(), otherUid, otherGid), 0);
        ASSERT_EQ(chown(("group" + m).c_str(), 0, otherGid), 0);
    }
    dir.directory("theirs");
    ASSERT_EQ(chown("theirs", otherUid, otherGid), 0);
    const std::string report = inChild([] {
        if (!becomeOtherUser()) return std::string("skip: cannot change user");
        return disagreements("");
    });
    EXPECT_EQ(report, "");
}

// A POSIX ACL as the kernel stores it: version 2, then (tag, permissions, id) entries.
std::string aclValue(std::initializer_list<std::array<std::uint32_t, 3>> entries) {
    std::string value;
    auto put32 = [&](std::uint32_t v) { value.append(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](std::uint16_t v) { value.append(reinterpret_cast<const char*>(&v), 2); };
    put32(2);
    for (const auto& e : entries) {
        put16(static_cast<std::uint16_t>(e[0]));
        put16(static_cast<std::uint16_t>(e[1]));
        put32(e[2]);
    }
    return value;
}

constexpr std::uint32_t userObj = 0x01, namedUser = 0x02, groupObj = 0x04, maskEntry = 0x10,
                        other = 0x20, noId = 0xFFFFFFFFu;

// Where the modes alone would answer wrongly: an ACL entry for the user takes write away
// from a file whose other bits give it, or gives it where the other bits do not.
TEST_F(ReadOnlyMarkTest, AnAclEntryForTheUserOverridesTheOtherBits) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    chmod(dir.path().c_str(), 0755);
    dir.file("deniedByAcl", 0666);
    dir.file("grantedByAcl", 0644);
    const std::string denied = aclValue({{userObj, 6, noId},
                                         {namedUser, 4, otherUid},
                                         {groupObj, 6, noId},
                                         {maskEntry, 6, noId},
                                         {other, 6, noId}});
    const std::string granted = aclValue({{userObj, 6, noId},
                                          {namedUser, 6, otherUid},
                                          {groupObj, 4, noId},
                                          {maskEntry, 6, noId},
                                          {other, 4, noId}});
    if (setxattr("deniedByAcl", "system.posix_acl_access", denied.data(), denied.size(), 0) != 0 ||
        setxattr("grantedByAcl", "system.posix_acl_access", granted.data(), granted.size(), 0) != 0)
        GTEST_SKIP() << "no POSIX ACLs here";
    const std::string report = inChild([] {
        if (!becomeOtherUser()) return std::string("skip: cannot change user");
        const auto found = marks("*ByAcl");
        std::string text = disagreements("");
        if (found.count("deniedByAcl") == 0 || !found.at("deniedByAcl"))
            text += "denied: writable\n";
        if (found.count("grantedByAcl") == 0 || found.at("grantedByAcl"))
            text += "granted: read-only\n";
        return text;
    });
    EXPECT_EQ(report, "");
}

// Even root cannot write on a read-only mount: a read-only bind mount inside a writable
// directory (same file system, same device), and a file system mounted read-only.
TEST_F(ReadOnlyMarkTest, ReadOnlyMountsDenyWriteEvenToRoot) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to mount";
    dir.directory("source");
    dir.directory("boundReadOnly");
    dir.directory("tmpfs");
    dir.file("plain");
    const std::string report = inChild([] {
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("skip: no mount namespace");
        if (mount("source", "boundReadOnly", nullptr, MS_BIND, nullptr) != 0 ||
            mount(nullptr, "boundReadOnly", nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) !=
                0 ||
            mount("none", "tmpfs", "tmpfs", 0, "size=64k") != 0)
            return std::string("skip: cannot mount");
        close(open("tmpfs/file", O_CREAT | O_WRONLY, 0644));
        if (mount(nullptr, "tmpfs", nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return std::string("skip: cannot remount");
        std::string text = disagreements("") + disagreements("tmpfs");
        const auto top = marks("*");
        if (top.count("boundReadOnly") == 0 || !top.at("boundReadOnly"))
            text += "boundReadOnly: writable\n";
        if (top.count("plain") == 0 || top.at("plain")) text += "plain: read-only\n";
        const auto inside = marks("tmpfs/*");
        if (inside.count("file") == 0 || !inside.at("file")) text += "tmpfs/file: writable\n";
        umount2("boundReadOnly", MNT_DETACH);
        umount2("tmpfs", MNT_DETACH);
        return text;
    });
    if (report.rfind("skip:", 0) == 0) GTEST_SKIP() << report;
    EXPECT_EQ(report, "");
}

// Takes the immutable flag off again, so the directory can be removed.
class ImmutableFile {
  public:
    explicit ImmutableFile(const char* name) : fd(open(name, O_RDONLY)) {
        int flags = 0;
        set = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
              (flags |= FS_IMMUTABLE_FL, ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    }
    ~ImmutableFile() {
        int flags = 0;
        if (set && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0) close(fd);
    }
    ImmutableFile(const ImmutableFile&) = delete;
    ImmutableFile& operator=(const ImmutableFile&) = delete;
    bool isSet() const { return set; }

  private:
    int fd;
    bool set = false;
};

TEST_F(ReadOnlyMarkTest, AnImmutableFileIsReadOnlyEvenToRoot) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make a file immutable";
    dir.file("fixed", 0644);
    dir.file("free", 0644);
    const ImmutableFile fixed("fixed");
    if (!fixed.isSet()) GTEST_SKIP() << "no immutable flag on this file system";
    EXPECT_EQ(marks("f*"), (std::map<std::string, bool>{{"fixed", true}, {"free", false}}));
    EXPECT_EQ(disagreements(""), "");
}

}  // namespace
