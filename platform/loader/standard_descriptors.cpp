#include "platform/loader/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

bool isClosed(int fd) {
    return fcntl(fd, F_GETFD) == -1 && errno == EBADF;
}

void occupy(int fd) {
    const int opened = open("/dev/null", O_RDWR | O_CLOEXEC);
    // The lower ones are open by now, so the new one is normally fd itself.
    if (opened < 0 || opened == fd) return;
    dup3(opened, fd, O_CLOEXEC);
    close(opened);
}

}  // namespace

void occupyClosedStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (isClosed(fd)) occupy(fd);
    }
}

}  // namespace platform
