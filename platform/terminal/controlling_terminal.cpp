#include "platform/terminal/controlling_terminal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

bool sameDevice(int a, int b) {
    struct stat first {
    }, second{};
    return fstat(a, &first) == 0 && fstat(b, &second) == 0 && first.st_rdev == second.st_rdev;
}

}  // namespace

// The controlling terminal when it is the keyboard's (opened for writing: descriptor 0 may
// be open for reading only), else the keyboard's own descriptor.
DrawOnKeyboardTerminal::DrawOnKeyboardTerminal(TerminalOutput& output, int keyboardFd)
    : output(output) {
    // Only standard output is redirected; an output attached elsewhere was chosen.
    const int fd = output.fileDescriptor();
    if (fd != STDOUT_FILENO || isatty(fd) || !isatty(keyboardFd)) return;
    opened = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (opened >= 0 && !sameDevice(opened, keyboardFd)) {
        ::close(opened);
        opened = -1;
    }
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
