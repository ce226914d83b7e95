/*
 * Switches a terminal to raw input and back. The constructor saves the modes and arms the exit
 * routine before it changes anything, so an exit in between still restores them. The exit routine
 * has a single static record, so two sessions must not be active at once.
 */
#include "platform/terminal/raw_mode.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform {

namespace {

// What the exit routine puts back if the process ends during a session.
struct ExitRestore {
    int fd = -1;
    termios modes{};
};
ExitRestore exitRestore;

void restoreAtExit() {
    if (exitRestore.fd >= 0) tcsetattr(exitRestore.fd, TCSANOW, &exitRestore.modes);
    exitRestore.fd = -1;
}

void armExitRestore(int fd, const termios& modes) {
    // A static initialiser runs once, so later sessions do not register the routine again.
    static bool registered = std::atexit(restoreAtExit) == 0;
    (void)registered;
    exitRestore.modes = modes;
    exitRestore.fd = fd;
}

int setModes(int fd, const termios& modes) {
    int result;
    // A signal can interrupt the wait for output to drain; other errors are returned.
    do result = tcsetattr(fd, TCSADRAIN, &modes);
    while (result != 0 && errno == EINTR);
    return result;
}

}  // namespace

termios RawMode::rawFrom(const termios& modes) {
    termios raw = modes;
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP | BRKINT);
    // A read waits for at least one byte, with no timeout.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

RawMode::RawMode(int fd) : fd(fd) {
    if (!isatty(fd) || tcgetattr(fd, &saved) != 0) return;
    if (saved.c_cc[VERASE] != _POSIX_VDISABLE) erase = saved.c_cc[VERASE];
    termios raw = rawFrom(saved);
    armExitRestore(fd, saved);
    entered = setModes(fd, raw) == 0;
    if (!entered) exitRestore.fd = -1;
}

void RawMode::leaveForNow() {
    if (entered) setModes(fd, saved);
}

void RawMode::enterAgain() {
    if (entered) setModes(fd, rawFrom(saved));
}

RawMode::~RawMode() {
    if (!entered) return;
    setModes(fd, saved);
    exitRestore.fd = -1;
}

}  // namespace platform
