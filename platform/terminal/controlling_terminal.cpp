#include "platform/terminal/controlling_terminal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The keyboard's terminal opened for writing (descriptor 0 may be open for reading only):
// the controlling terminal when it is that one, else the keyboard's device by its name.
int openForWriting(int keyboardFd) {
    const int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC;
    int fd = ::open("/dev/tty", flags);
    if (fd >= 0 && sameTerminal(fd, keyboardFd)) return fd;
    if (fd >= 0) ::close(fd);
    const char* name = ttyname(keyboardFd);
    fd = name ? ::open(name, flags) : -1;
    if (fd >= 0 && sameTerminal(fd, keyboardFd)) return fd;
    if (fd >= 0) ::close(fd);
    return -1;
}

}  // namespace

bool sameTerminal(int a, int b) {
    struct stat first {
    }, second{};
    return isatty(a) == 1 && isatty(b) == 1 && fstat(a, &first) == 0 && fstat(b, &second) == 0 &&
           first.st_rdev == second.st_rdev;
}

DrawOnKeyboardTerminal::DrawOnKeyboardTerminal(TerminalOutput& output, int keyboardFd)
    : output(output) {
    // Only standard output is redirected; an output attached elsewhere was chosen.
    const int fd = output.fileDescriptor();
    if (fd != STDOUT_FILENO || !isatty(keyboardFd) || sameTerminal(fd, keyboardFd)) return;
    opened = openForWriting(keyboardFd);
    output.writeOut();
    previous = output.fileDescriptor();
    output.setDescriptor(opened >= 0 ? opened : keyboardFd);
}

DrawOnKeyboardTerminal::~DrawOnKeyboardTerminal() {
    if (previous < 0) return;
    output.writeOut();
    output.setDescriptor(previous);
    if (opened >= 0) ::close(opened);
}

}  // namespace platform
