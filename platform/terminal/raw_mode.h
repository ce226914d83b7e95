#pragma once

#include <termios.h>

namespace platform {

// The terminal on a descriptor in the mode a key-at-a-time read needs, for as long as
// this lives: no echo, not canonical, the terminal's own signal keys kept (intr, quit and
// susp send their signals; one set to undef is a byte like any other), no CR/LF
// translation (Enter is 13, Ctrl-J 10), no flow control; output processing is kept.
// Does nothing when the descriptor is not a terminal. The modes are put back on
// destruction and, should the process exit while one is active, at exit.
class RawMode {
  public:
    explicit RawMode(int fd);
    ~RawMode();
    RawMode(const RawMode&) = delete;
    RawMode& operator=(const RawMode&) = delete;

    bool active() const { return entered; }
    // Around a stop of the process: the saved modes for the shell, raw again after.
    void leaveForNow();
    void enterAgain();
    // The erase character, or -1 when unknown.
    int eraseCharacter() const { return erase; }
    // The modes it found and puts back.
    const termios& savedModes() const { return saved; }

    // The raw form of a set of modes.
    static termios rawFrom(const termios& modes);

  private:
    int fd;
    bool entered = false;
    int erase = -1;
    termios saved{};
};

}  // namespace platform
