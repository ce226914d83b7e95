#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace platform {

// The file that keeps accepted lines between processes, one record a line. Every append
// takes an exclusive lock and every read a shared one, so programs that share the file
// at the same time lose no line and never read half a trim.
//
// Only a regular file is used, opened without waiting (a FIFO or a device named by
// mistake is skipped, as a file that cannot be opened is), through links only where the
// kernel's protected-symlinks rule would follow them (platform/history/protected_links.h).
// Of a file larger than readBound only its last readBound bytes are read, from the first
// line that starts in them: the lines before are neither loaded nor kept by a trim.
class HistoryFile {
  public:
    static constexpr off_t readBound = off_t{64} << 20;

    explicit HistoryFile(std::string path);  // relative to the current directory now

    // The file's lines (within the bound above); a missing file reads as empty. False when
    // it cannot be read or is not a regular file.
    bool read(std::string& content);

    // Appends one record (no line feed in it) as one line. When the file then holds more
    // than twice keep lines, only the newest keep stay. False when it cannot be written.
    bool append(const std::string& record, std::size_t keep);

    // For a program's own loading and saving: whether the file is there, and the file
    // replaced whole by content (lines, each with its line feed), under the lock, in one
    // rename. False when it cannot be written, or no file can be made beside it.
    bool exists() const;
    bool replace(const std::string& content);

  private:
    // The file as this object last left or read it: lines counted once are not counted
    // again while only appends happened. A trim by rename makes a new file, which is
    // counted afresh.
    struct Known {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        std::size_t lines = 0;
    };

    std::size_t linesNow(int fd, const struct stat& now) const;
    void trim(int fd, const std::string& target, const struct stat& now, off_t size,
              std::size_t keep);

    std::string path;
    Known known;
};

}  // namespace platform
