/*
 * Loads a bounded regular file into a string, checking type and size on the already open
 * descriptor, which its owner closes on every return.
 */
#include "platform/files/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

class OpenFile {
  public:
    // With O_NONBLOCK the open of a FIFO returns without waiting for a writer, so the type can be
    // checked afterwards.
    explicit OpenFile(const std::string& path)
        : fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) {}
    ~OpenFile() {
        if (fd >= 0) ::close(fd);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    const int fd;
};

}  // namespace

bool readSmallFile(const std::string& path, std::string& text, std::size_t maxBytes) {
    text.clear();
    const OpenFile file(path);
    struct stat status {};
    if (file.fd < 0 || ::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode)) return false;
    if (static_cast<unsigned long long>(status.st_size) > maxBytes) return false;
    char block[4096];
    for (;;) {
        const ssize_t got = ::read(file.fd, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        // Checked again because the file may grow after fstat: with maxBytes 5000, blocks of 4096
        // and 905 bytes fail here, and text keeps the first 4096.
        if (text.size() + static_cast<std::size_t>(got) > maxBytes) return false;
        text.append(block, static_cast<std::size_t>(got));
    }
}

}  // namespace platform
