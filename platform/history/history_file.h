#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace platform {

// The file that keeps accepted lines between processes, one record a line. Every append
// takes an exclusive lock and every read a shared one, so programs that share the file
// at the same time lose no line and never read half a trim.
class HistoryFile {
  public:
    explicit HistoryFile(std::string path);  // relative to the current directory now

    // The whole file; a missing file reads as empty. False when it cannot be read.
    bool read(std::string& content) const;

    // Appends one record (no line feed in it) as one line. When the file then holds more
    // than twice keep lines, only the newest keep stay. False when it cannot be written.
    bool append(const std::string& record, std::size_t keep);

    // For a program's own loading and saving: whether the file is there, and the file
    // replaced whole by content (lines, each with its line feed), under the lock, in one
    // rename where the directory allows it. False when it cannot be written.
    bool exists() const;
    bool replace(const std::string& content);

  private:
    // The file as this object last left it: lines counted once are not counted again
    // while only appends happened. A trim makes a new file, which is counted afresh.
    struct Known {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        std::size_t lines = 0;
    };

    std::size_t linesNow(int fd, const struct stat& now);

    std::string path;
    Known known;
};

}  // namespace platform
