#include "platform/terminal/fatal_signals.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <iterator>

#include "platform/terminal/raw_mode.h"

namespace platform {

namespace {

constexpr int fatalSignals[] = {SIGSEGV, SIGBUS,  SIGABRT, SIGFPE, SIGILL,
                                SIGALRM, SIGUSR1, SIGUSR2, SIGPIPE};
constexpr int signalCount = static_cast<int>(std::size(fatalSignals));

// The host's own flags that shape how its handler runs.
constexpr int hostFlags = SA_RESTART | SA_NODEFER | SA_RESETHAND;

// The terminal stops marking pastes, the cursor goes down to the line's last row and what
// comes next starts on a fresh row below it, as after Enter: the handler sends these bytes
// up to one line feed more than the rows the line goes on below the cursor.
constexpr char pastesOff[] = "\33[?2004l\r";
constexpr std::size_t pastesOffLength = sizeof pastesOff - 1;
constexpr int rowsFollowed = 256;
struct RowEnd {
    char bytes[pastesOffLength + rowsFollowed + 1];
};
constexpr RowEnd makeRowEnd() {
    RowEnd end{};
    for (std::size_t i = 0; i < pastesOffLength; ++i) end.bytes[i] = pastesOff[i];
    for (std::size_t i = pastesOffLength; i < sizeof end.bytes; ++i) end.bytes[i] = '\n';
    return end;
}
constexpr RowEnd rowEnd = makeRowEnd();

// Written by each write-out of the line, read by the handler.
volatile sig_atomic_t rowsBelow = 0;

// The bytes that erase the status row, in two buffers: the one not in use is written, then
// made the one in use, so that a handler never reads a half-written one. -1: none.
struct RowErase {
    char bytes[40];
    std::size_t length;
};
RowErase rowErases[2];
volatile sig_atomic_t rowEraseInUse = -1;
// Where the last session's line was drawn (a terminal), or -1.
volatile sig_atomic_t lineOutput = -1;

void writeRowErase() {
    const int inUse = rowEraseInUse;
    if (inUse < 0 || lineOutput < 0) return;
    [[maybe_unused]] ssize_t written =
        write(lineOutput, rowErases[inUse].bytes, rowErases[inUse].length);
}

// Everything the handler reads, written only while no handler is installed.
struct Prepared {
    bool armed = false;
    int terminal = -1;
    termios cooked{};
    termios raw{};
    int output = -1;
    struct sigaction previous[signalCount] = {};
    bool installed[signalCount] = {};
};
Prepared prepared;

int slotOf(int sig) {
    for (int slot = 0; slot < signalCount; ++slot) {
        if (fatalSignals[slot] == sig) return slot;
    }
    return -1;
}

// sa_handler and sa_sigaction share their place, so this holds for either form.
bool hasHandler(const struct sigaction& action) {
    return action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN;
}

void callHost(struct sigaction& host, int sig, siginfo_t* info, void* context) {
    const struct sigaction called = host;
    // A one-shot handler would have been the default from this delivery on.
    if (host.sa_flags & SA_RESETHAND) {
        host = {};
        host.sa_handler = SIG_DFL;
    }
    if (called.sa_flags & SA_SIGINFO) {
        called.sa_sigaction(sig, info, context);
    } else {
        called.sa_handler(sig);
    }
}

void endByDefault(int sig) {
    writeRowErase();
    if (prepared.output >= 0) {
        const int below = rowsBelow;
        const int lineFeeds = 1 + (below < rowsFollowed ? below : rowsFollowed);
        const std::size_t length = pastesOffLength + static_cast<std::size_t>(lineFeeds);
        [[maybe_unused]] ssize_t written = write(prepared.output, rowEnd.bytes, length);
    }
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(sig, &byDefault, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(sig);
}

void onFatalSignal(int sig, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    const int slot = slotOf(sig);
    tcsetattr(prepared.terminal, TCSANOW, &prepared.cooked);
    if (slot >= 0 && hasHandler(prepared.previous[slot])) {
        callHost(prepared.previous[slot], sig, info, context);
        // The host's handler let the process go on, and so the line goes on.
        tcsetattr(prepared.terminal, TCSANOW, &prepared.raw);
    } else {
        // A fault retried after this returns ends the process the same way.
        endByDefault(sig);
    }
    errno = savedErrno;
}

// Ours, run as the host's would have been: its mask and its flags.
struct sigaction wrapping(const struct sigaction& previous) {
    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    if (hasHandler(previous)) {
        action.sa_mask = previous.sa_mask;
        action.sa_flags |= previous.sa_flags & hostFlags;
    } else {
        sigemptyset(&action.sa_mask);
    }
    return action;
}

}  // namespace

void noteRowsBelowCursor(int rows) {
    rowsBelow = rows < -1 ? -1 : rows;
}

void noteStatusRow(int row) {
    if (row <= 0) {
        rowEraseInUse = -1;
        return;
    }
    const int next = rowEraseInUse == 0 ? 1 : 0;
    RowErase& erase = rowErases[next];
    // Marks off too, should the line have ended inside a marked reading.
    const int length =
        std::snprintf(erase.bytes, sizeof erase.bytes, "\33[24;27m\0337\33[%dH\33[K\0338", row);
    if (length <= 0 || length >= static_cast<int>(sizeof erase.bytes)) return;
    erase.length = static_cast<std::size_t>(length);
    rowEraseInUse = next;
}

void eraseStatusRowBeforeDefault(int sig) {
    struct sigaction now {};
    if (sigaction(sig, nullptr, &now) != 0 || now.sa_handler != SIG_DFL) return;
    writeRowErase();
}

FatalSignals::FatalSignals(int terminal, const termios& cooked, int output) {
    if (prepared.armed) return;
    prepared.terminal = terminal;
    prepared.cooked = cooked;
    prepared.raw = RawMode::rawFrom(cooked);
    prepared.output = output;
    lineOutput = output;
    for (int slot = 0; slot < signalCount; ++slot) {
        struct sigaction& previous = prepared.previous[slot];
        prepared.installed[slot] = false;
        if (sigaction(fatalSignals[slot], nullptr, &previous) != 0) continue;
        if (previous.sa_handler == SIG_IGN) continue;
        const struct sigaction action = wrapping(previous);
        prepared.installed[slot] = sigaction(fatalSignals[slot], &action, nullptr) == 0;
    }
    prepared.armed = armed = true;
}

FatalSignals::~FatalSignals() {
    if (!armed) return;
    for (int slot = 0; slot < signalCount; ++slot) {
        if (prepared.installed[slot])
            sigaction(fatalSignals[slot], &prepared.previous[slot], nullptr);
        prepared.installed[slot] = false;
    }
    prepared.armed = false;
}

}  // namespace platform
