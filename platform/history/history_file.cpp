#include "platform/history/history_file.h"

#include <fcntl.h>
#include <linux/falloc.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include "platform/history/protected_links.h"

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

// One open descriptor of a regular file with a flock on it; both go with the object.
class LockedFile {
  public:
    LockedFile() = default;
    ~LockedFile() { reset(); }
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

    // Opens and locks (LOCK_SH or LOCK_EX) before the deadline; false, holding nothing,
    // when either fails or the path names anything but a regular file. A FIFO is not
    // even opened (its open would wait for a writer), nor a device (reading one may
    // never end); a link here has been followed already, so one put in its place since
    // fails the open.
    bool open(const std::string& path, int flags, int lockOperation, Deadline deadline) {
        reset();
        struct stat before;
        if (lstat(path.c_str(), &before) == 0 && !S_ISREG(before.st_mode)) return notRegular();
        do {
            fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC, 0600);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) return false;
        if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            reset();
            return notRegular();
        }
        if (lockBefore(lockOperation, deadline)) return true;
        reset();
        return false;
    }
    int get() const { return fd; }
    const struct stat& status() const { return opened; }

  private:
    static bool notRegular() {
        errno = EINVAL;
        return false;
    }
    bool lockBefore(int operation, Deadline deadline) {
        const timespec pause{0, lockRetryNanoseconds};
        for (;;) {
            if (flock(fd, operation | LOCK_NB) == 0) return fstat(fd, &opened) == 0;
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
    struct stat opened {};
};

// The bytes from offset up to end, appended to out; a file that ends sooner ends them.
bool readRange(int fd, off_t offset, off_t end, std::string& out) {
    char chunk[readChunk];
    while (offset < end) {
        const auto wanted = static_cast<std::size_t>(std::min<off_t>(end - offset, readChunk));
        const ssize_t got = pread(fd, chunk, wanted, offset);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        out.append(chunk, static_cast<std::size_t>(got));
        offset += got;
    }
    return true;
}

// memchr finds each line feed many bytes a step, where a count compares byte by byte.
std::size_t lineFeedsIn(const char* bytes, std::size_t length) {
    std::size_t count = 0;
    for (const char* end = bytes + length;; ++bytes, ++count) {
        bytes = static_cast<const char*>(std::memchr(bytes, '\n', end - bytes));
        if (bytes == nullptr) return count;
    }
}

std::size_t countLines(int fd, off_t offset, off_t end) {
    char chunk[readChunk];
    std::size_t lines = 0;
    while (offset < end) {
        const auto wanted = static_cast<std::size_t>(std::min<off_t>(end - offset, readChunk));
        const ssize_t got = pread(fd, chunk, wanted, offset);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        lines += lineFeedsIn(chunk, static_cast<std::size_t>(got));
        offset += got;
    }
    return lines;
}

// Where the bytes of a file from offset from begin to be lines: past a line the bound
// cut (when from is not the start), and past the line of zero bytes an in-place trim
// leaves at the start (see punchOut).
std::size_t firstLineStart(const std::string& bytes, off_t from) {
    if (from > 0) {
        const std::size_t newline = bytes.find('\n');
        return newline == std::string::npos ? bytes.size() : newline + 1;
    }
    const std::size_t text = bytes.find_first_not_of('\0');
    return text != 0 && text != std::string::npos && bytes[text] == '\n' ? text + 1 : 0;
}

// The lines of the file's last readBound bytes, as far as size; skipped: the line feeds of
// what came before the first line (a cut line or the zero line), 0 or 1.
bool readLines(int fd, off_t size, std::string& lines, std::size_t& skipped) {
    const off_t from = size > HistoryFile::readBound ? size - HistoryFile::readBound : 0;
    lines.reserve(static_cast<std::size_t>(size - from));
    if (!readRange(fd, from, size, lines)) return false;
    const std::size_t start = firstLineStart(lines, from);
    skipped = start > 0 && lines[start - 1] == '\n' ? 1 : 0;
    lines.erase(0, start);
    return true;
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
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
// program may have renamed a new file over the one this program waited on. target: the
// path with its links followed, which the trim replaces.
bool openForAppend(const std::string& path, LockedFile& file, std::string& target) {
    const Deadline deadline = deadlineFromNow();
    for (;;) {
        if (!followProtectedLinks(path, target)) return false;
        if (!file.open(target, O_RDWR | O_APPEND | O_CREAT, LOCK_EX, deadline)) return false;
        struct stat named;
        if (lstat(target.c_str(), &named) == 0 && sameFile(file.status(), named)) return true;
    }
}

bool endsUnfinished(int fd, off_t size) {
    char last = '\n';
    return size > 0 && pread(fd, &last, 1, size - 1) == 1 && last != '\n';
}

// Where the newest keep lines of content (which ends with a line feed) begin.
std::size_t startOfNewest(const std::string& content, std::size_t keep) {
    std::size_t seen = 0;
    for (std::size_t i = content.size(); i-- > 0;)
        if (content[i] == '\n' && ++seen == keep + 1) return i + 1;
    return 0;
}

// The kept lines replace the file in one rename, so a reader sees the old file or the
// new one and never a part of either. The new file has one name, which only a trim holding
// the lock uses: what a trim killed before its rename left there goes at the next.
bool replaceByRename(const std::string& target, const std::string& kept, const struct stat& now) {
    const std::string temporary = target + ".trimming";
    unlink(temporary.c_str());
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool done = writeAll(fd, kept) && fchmod(fd, now.st_mode & 07777) == 0;
    // Another user's file keeps its owner only where we may give it away.
    const int owned = fchown(fd, now.st_uid, now.st_gid);
    static_cast<void>(owned);
    done = done && fdatasync(fd) == 0;
    ::close(fd);
    done = done && rename(temporary.c_str(), target.c_str()) == 0;
    if (!done) unlink(temporary.c_str());
    return done;
}

// Without room for a second file, the dropped lines (the first dropped bytes of the file)
// become one line of zero bytes, which reads pass over: one call that the kernel makes
// whole or not at all, so that a kill at any point leaves whole lines, each once. Where
// the file system takes whole blocks off a file's front, that line then shrinks to less
// than a block, again in one call; elsewhere its space is freed but the file keeps its
// length.
bool punchOut(int fd, off_t dropped, blksize_t block) {
    if (dropped < 2) return false;
    const off_t zeroed = dropped - 1;  // the line feed stays
    if (fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, 0, zeroed) != 0) return false;
    const off_t blocks = block > 0 ? zeroed / block * block : 0;
    if (blocks > 0) {
        const int collapsed = fallocate(fd, FALLOC_FL_COLLAPSE_RANGE, 0, blocks);
        static_cast<void>(collapsed);  // the file keeps its length where it cannot
    }
    return true;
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

// What the read counted is kept, so that the first append need not read the file again.
bool HistoryFile::read(std::string& content) {
    content.clear();
    std::string target;
    if (!followProtectedLinks(path, target)) return false;
    LockedFile file;
    if (!file.open(target, O_RDONLY, LOCK_SH, deadlineFromNow())) return errno == ENOENT;
    const struct stat& now = file.status();
    std::size_t skipped = 0;
    if (!readLines(file.get(), now.st_size, content, skipped)) return false;
    if (now.st_size <= readBound)
        known = {now.st_dev, now.st_ino, now.st_size,
                 lineFeedsIn(content.data(), content.size()) + skipped};
    return true;
}

std::size_t HistoryFile::linesNow(int fd, const struct stat& now) const {
    const bool grownSinceKnown = known.size > 0 && now.st_dev == known.device &&
                                 now.st_ino == known.inode && now.st_size >= known.size;
    if (grownSinceKnown) return known.lines + countLines(fd, known.size, now.st_size);
    return countLines(fd, 0, now.st_size);
}

bool HistoryFile::append(const std::string& record, std::size_t keep) {
    LockedFile file;
    std::string target;
    if (!openForAppend(path, file, target)) return false;
    const struct stat now = file.status();
    std::size_t lines = linesNow(file.get(), now);
    std::string line;
    if (endsUnfinished(file.get(), now.st_size)) {
        line += '\n';  // a line someone left without its end stays a line of its own
        ++lines;
    }
    line += record;
    line += '\n';
    if (!writeAll(file.get(), line)) {
        // No half line stays behind to be joined to the next one.
        const int undone = ftruncate(file.get(), now.st_size);
        static_cast<void>(undone);
        return false;
    }
    ++lines;
    const off_t size = now.st_size + static_cast<off_t>(line.size());
    known = {now.st_dev, now.st_ino, size, lines};
    if (keep > 0 && keep <= SIZE_MAX / 2 && lines > 2 * keep)
        trim(file.get(), target, now, size, keep);
    return true;
}

// Under the lock the append holds. A trim that fails leaves the file as it was.
void HistoryFile::trim(int fd, const std::string& target, const struct stat& now, off_t size,
                       std::size_t keep) {
    std::string content;
    std::size_t skipped = 0;
    if (!readLines(fd, size, content, skipped)) return;
    const std::string kept = content.substr(startOfNewest(content, keep));
    const auto dropped = size - static_cast<off_t>(kept.size());
    if (!replaceByRename(target, kept, now) && !punchOut(fd, dropped, now.st_blksize)) return;
    known = {};
    struct stat trimmed;
    if (lstat(target.c_str(), &trimmed) != 0) return;
    // The line of zero bytes an in-place trim leaves is a line of the file too.
    const std::size_t zeroLine = sameFile(trimmed, now) ? 1 : 0;
    known = {trimmed.st_dev, trimmed.st_ino, trimmed.st_size,
             lineFeedsIn(kept.data(), kept.size()) + zeroLine};
}

bool HistoryFile::exists() const {
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

// Only by rename: a whole new content cannot be written over the old one in place without
// a moment when a kill would leave a part of each.
bool HistoryFile::replace(const std::string& content) {
    LockedFile file;
    std::string target;
    if (!openForAppend(path, file, target)) return false;
    if (!replaceByRename(target, content, file.status())) return false;
    known = {};  // counted afresh at the next append
    return true;
}

}  // namespace platform
