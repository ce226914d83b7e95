/*
 * Turns a fixed set of signals into bytes in a pipe, so that a wait for input can cover them and
 * the response runs outside the handler. The constructor opens the pipe before it installs the
 * handler, and the destructor puts the previous actions back. The pipe and the counters belong to
 * the process, not to one object, and the pipe stays open afterwards. takeRecorded() removes one
 * signal at a time.
 */
#include "platform/terminal/signal_capture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

constexpr int capturedSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGWINCH, SIGTSTP, SIGCONT};

int pipeEnds[2] = {-1, -1};
// A resize already waits in the pipe: a storm of them is taken as one.
volatile sig_atomic_t resizeRecorded = 0;
volatile sig_atomic_t recordedCount = 0;
volatile sig_atomic_t interruptCount = 0;

bool endsLine(int sig) {
    return sig == SIGTERM || sig == SIGINT || sig == SIGHUP || sig == SIGQUIT;
}

void record(int sig) {
    if (sig == SIGWINCH) {
        if (resizeRecorded) return;
        resizeRecorded = 1;
    }
    // The write may change errno, which the interrupted code may be about to read.
    int savedErrno = errno;
    if (sig != SIGWINCH) recordedCount = recordedCount + 1;
    if (endsLine(sig)) interruptCount = interruptCount + 1;
    unsigned char number = static_cast<unsigned char>(sig);
    // The pipe does not block: when full, the write fails rather than hanging the handler.
    [[maybe_unused]] ssize_t written = ::write(pipeEnds[1], &number, 1);
    errno = savedErrno;
}

void openPipe() {
    if (pipeEnds[0] >= 0) return;
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) pipeEnds[0] = pipeEnds[1] = -1;
}

}  // namespace

SignalCapture::SignalCapture() {
    openPipe();
    if (pipeEnds[1] < 0) return;
    struct sigaction action {};
    action.sa_handler = record;
    sigemptyset(&action.sa_mask);
    // Holds back the other captured signals while the handler runs, so its counter updates do not
    // nest within a thread.
    for (int sig : capturedSignals) sigaddset(&action.sa_mask, sig);
    action.sa_flags = 0;  // no restart: the wait for a key must wake up
    for (int sig : capturedSignals) {
        Saved entry{sig, {}, false};
        sigaction(sig, nullptr, &entry.previous);
        // A signal ignored before, as SIGHUP is under nohup, stays ignored.
        if (entry.previous.sa_handler != SIG_IGN || sig == SIGWINCH || sig == SIGCONT)
            entry.installed = sigaction(sig, &action, nullptr) == 0;
        saved.push_back(entry);
    }
}

SignalCapture::~SignalCapture() {
    for (Saved& entry : saved) restore(entry.sig);
}

void SignalCapture::restore(int sig) {
    for (Saved& entry : saved) {
        // Clearing installed makes a second restore, the destructor's included, leave later
        // handlers alone.
        if (entry.sig != sig || !entry.installed) continue;
        sigaction(sig, &entry.previous, nullptr);
        entry.installed = false;
    }
}

int SignalCapture::pipeDescriptor() {
    openPipe();
    return pipeEnds[0];
}

// Gives 0 when the pipe is empty. One SIGINT raises both counts to 1; taking it brings both back
// to 0.
int SignalCapture::takeRecorded() {
    if (pipeEnds[0] < 0) return 0;
    unsigned char number = 0;
    ssize_t n;
    do n = ::read(pipeEnds[0], &number, 1);
    while (n < 0 && errno == EINTR);
    if (n != 1) return 0;
    if (number == SIGWINCH) resizeRecorded = 0;  // a later one is recorded again
    if (number != SIGWINCH && recordedCount > 0) recordedCount = recordedCount - 1;
    if (endsLine(number) && interruptCount > 0) interruptCount = interruptCount - 1;
    return number;
}

bool SignalCapture::anyRecorded() {
    return recordedCount > 0;
}

bool SignalCapture::interruptRecorded() {
    return interruptCount > 0;
}

void SignalCapture::stopAsBefore() {
    for (Saved& entry : saved) {
        if (entry.sig != SIGTSTP || !entry.installed) continue;
        struct sigaction ours {};
        sigaction(SIGTSTP, &entry.previous, &ours);
        sigset_t tstp, before;
        sigemptyset(&tstp);
        sigaddset(&tstp, SIGTSTP);
        // If SIGTSTP were blocked, raise would leave it pending until after our handler is back,
        // and the process would not stop here.
        sigprocmask(SIG_UNBLOCK, &tstp, &before);
        raise(SIGTSTP);  // stops here until SIGCONT
        sigprocmask(SIG_SETMASK, &before, nullptr);
        sigaction(SIGTSTP, &ours, nullptr);
    }
}

}  // namespace platform
