#include "platform/history/history_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <utility>

namespace platform {

namespace {

// A lock is held only for one append or one read. A holder that keeps it longer than
// this (stopped in the middle, say) costs this program that line in the file, never the
// line itself; the wait covers the reopening after trims by other programs as well.
constexpr auto lockPatience = std::chrono::seconds(2);
constexpr long lockRetryNanoseconds = 200000;
constexpr std::size_t readChunk = 65536;

using Deadline = std::chrono::steady_clock::time_point;

Deadline deadlineFromNow() {
    return std::chrono::steady_clock::now() + lockPatience;
}

// One open descriptor with a flock on it; both go with the object.
class LockedFile {
  public:
    LockedFile() = default;
    ~LockedFile() { reset(); }
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

    // Opens and locks (LOCK_SH or LOCK_EX) before the deadline; false, holding nothing,
    // when either fails.
    bool open(const char* path, int flags, int lockOperation, Deadline deadline) {
        reset();
        do {
            fd = ::open(path, flags | O_CLOEXEC, 0600);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) return false;
        if (lockBefore(lockOperation, deadline)) return true;
        reset();
        return false;
    }
    int get() const { return fd; }

  private:
    bool lockBefore(int operation, Deadline deadline) {
        const timespec pause{0, lockRetryNanoseconds};
        for (;;) {
            if (flock(fd, operation | LOCK_NB) == 0) return true;
            if (errno != EWOULDBLOCK && errno != EINTR) return false;
            if (std::chrono::steady_clock::now() >= deadline) return false;
            nanosleep(&pause, nullptr);
        }
    }
    void reset() {
        if (fd < 0) return;
        flock(fd, LOCK_UN);
        ::close(fd);
        fd = -1;
    }

    int fd = -1;
};

// Bytes from offset to the end of the file, appended to out.
bool readFrom(int fd, off_t offset, std::string& out) {
    char chunk[readChunk];
    for (;;) {
        const ssize_t got = pread(fd, chunk, sizeof chunk, offset);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        out.append(chunk, static_cast<std::size_t>(got));
        offset += got;
    }
}

bool writeAll(int fd, const std::string& bytes, off_t offset, bool appending) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = appending ? write(fd, bytes.data() + done, bytes.size() - done)
                                      : pwrite(fd, bytes.data() + done, bytes.size() - done,
                                               offset + static_cast<off_t>(done));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opened for appending and locked, and still the file the path names: a trim by another
// program may have renamed a new file over the one this program waited on.
bool openForAppend(const std::string& path, LockedFile& file, struct stat& now) {
    const Deadline deadline = deadlineFromNow();
    for (;;) {
        if (!file.open(path.c_str(), O_RDWR | O_APPEND | O_CREAT, LOCK_EX, deadline)) return false;
        struct stat named;
        if (fstat(file.get(), &now) != 0) return false;
        if (stat(path.c_str(), &named) == 0 && sameFile(now, named)) return true;
    }
}

bool endsUnfinished(int fd, off_t size) {
    char last = '\n';
    return size > 0 && pread(fd, &last, 1, size - 1) == 1 && last != '\n';
}

std::size_t countLines(int fd, off_t from, off_t to) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(std::min<off_t>(to - from, readChunk)));
    if (!readFrom(fd, from, bytes)) return 0;
    bytes.resize(std::min(bytes.size(), static_cast<std::size_t>(to - from)));
    return static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
}

// Where the newest keep lines of content (which ends with a line feed) begin.
std::size_t startOfNewest(const std::string& content, std::size_t keep) {
    std::size_t seen = 0;
    for (std::size_t i = content.size(); i-- > 0;)
        if (content[i] == '\n' && ++seen == keep + 1) return i + 1;
    return 0;
}

// The kept lines replace the file in one rename, so a reader sees the old file or the
// new one and never a part of either.
bool replaceByRename(const std::string& path, const std::string& kept, const struct stat& now) {
    std::string target = path;
    if (char* resolved = realpath(path.c_str(), nullptr)) {
        target = resolved;  // a link to the history stays a link
        std::free(resolved);
    }
    std::string temporary = target + ".XXXXXX";
    const int fd = mkostemp(&temporary[0], O_CLOEXEC);
    if (fd < 0) return false;
    bool done = writeAll(fd, kept, 0, false) && fchmod(fd, now.st_mode & 07777) == 0;
    // Another user's file keeps its owner only where we may give it away.
    const int owned = fchown(fd, now.st_uid, now.st_gid);
    static_cast<void>(owned);
    done = done && fdatasync(fd) == 0;
    ::close(fd);
    done = done && rename(temporary.c_str(), target.c_str()) == 0;
    if (!done) unlink(temporary.c_str());
    return done;
}

// Without room for a second file: rewritten through a descriptor of its own (appends
// ignore the offset), still under the lock the caller holds.
bool replaceInPlace(const std::string& path, const std::string& kept) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool done =
        writeAll(fd, kept, 0, false) && ftruncate(fd, static_cast<off_t>(kept.size())) == 0;
    ::close(fd);
    return done;
}

}  // namespace

// A program may change its directory between two lines; a relative name keeps meaning the
// file it named at the start.
HistoryFile::HistoryFile(std::string filePath) : path(std::move(filePath)) {
    if (path.empty() || path[0] == '/') return;
    if (char* here = getcwd(nullptr, 0)) {
        path = std::string(here) + "/" + path;
        std::free(here);
    }
}

bool HistoryFile::read(std::string& content) const {
    content.clear();
    LockedFile file;
    if (!file.open(path.c_str(), O_RDONLY, LOCK_SH, deadlineFromNow())) return errno == ENOENT;
    struct stat now;
    if (fstat(file.get(), &now) == 0 && now.st_size > 0)
        content.reserve(static_cast<std::size_t>(now.st_size));
    return readFrom(file.get(), 0, content);
}

std::size_t HistoryFile::linesNow(int fd, const struct stat& now) {
    const bool grownSinceKnown = known.size > 0 && now.st_dev == known.device &&
                                 now.st_ino == known.inode && now.st_size >= known.size;
    if (grownSinceKnown) return known.lines + countLines(fd, known.size, now.st_size);
    return countLines(fd, 0, now.st_size);
}

bool HistoryFile::append(const std::string& record, std::size_t keep) {
    LockedFile file;
    struct stat now;
    if (!openForAppend(path, file, now)) return false;
    std::size_t lines = linesNow(file.get(), now);
    std::string line;
    if (endsUnfinished(file.get(), now.st_size)) {
        line += '\n';  // a line someone left without its end stays a line of its own
        ++lines;
    }
    line += record;
    line += '\n';
    if (!writeAll(file.get(), line, 0, true)) {
        // No half line stays behind to be joined to the next one.
        const int undone = ftruncate(file.get(), now.st_size);
        static_cast<void>(undone);
        return false;
    }
    ++lines;
    known = {now.st_dev, now.st_ino, now.st_size + static_cast<off_t>(line.size()), lines};
    if (keep == 0 || keep > SIZE_MAX / 2 || lines <= 2 * keep) return true;

    std::string content;
    if (!readFrom(file.get(), 0, content)) return true;
    const std::string kept = content.substr(startOfNewest(content, keep));
    if (!replaceByRename(path, kept, now) && !replaceInPlace(path, kept)) return true;
    struct stat trimmed;
    known = {};
    if (stat(path.c_str(), &trimmed) == 0)
        known = {trimmed.st_dev, trimmed.st_ino, trimmed.st_size,
                 static_cast<std::size_t>(std::count(kept.begin(), kept.end(), '\n'))};
    return true;
}

bool HistoryFile::exists() const {
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

bool HistoryFile::replace(const std::string& content) {
    LockedFile file;
    struct stat now;
    if (!openForAppend(path, file, now)) return false;
    if (!replaceByRename(path, content, now) && !replaceInPlace(path, content)) return false;
    known = {};  // counted afresh at the next append
    return true;
}

}  // namespace platform
