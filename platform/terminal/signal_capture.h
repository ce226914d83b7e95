#pragma once

#include <signal.h>

#include <vector>

namespace platform {

// While it lives, the signals from outside (TERM, INT, HUP, QUIT), the job-control
// signals (TSTP, CONT) and WINCH are only recorded: the handler writes the signal's number into a
// pipe that the keyboard watches beside its input. Signals that were ignored stay ignored.
// Destruction puts the previous dispositions back.
class SignalCapture {
  public:
    SignalCapture();
    ~SignalCapture();
    SignalCapture(const SignalCapture&) = delete;
    SignalCapture& operator=(const SignalCapture&) = delete;

    // Puts back the previous disposition of one signal now.
    void restore(int sig);

    // The read end of the pipe; readable while a signal waits.
    static int pipeDescriptor();
    // Takes the next recorded signal from the pipe; 0 when none waits.
    static int takeRecorded();
    // Whether a signal other than WINCH waits in the pipe; costs no system call.
    static bool anyRecorded();
    // Whether one of the signals that end a line (TERM, INT, HUP, QUIT) waits there: a long
    // directory scan stops for it.
    static bool interruptRecorded();

    // Stops the process as SIGTSTP would have without us (the previous disposition,
    // usually the default one); returns once it is continued.
    void stopAsBefore();

  private:
    struct Saved {
        int sig;
        struct sigaction previous;
        bool installed;
    };
    std::vector<Saved> saved;
};

}  // namespace platform
