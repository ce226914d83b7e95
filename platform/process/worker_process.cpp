#include "platform/process/worker_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/terminal/signal_capture.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// Longer than any message the work sends: beyond it the child is taken to be broken.
constexpr std::uint32_t messageLimit = 1 << 20;
// A signal that lands just before a wait begins does not wake it: the wait looks again
// this often.
constexpr std::chrono::milliseconds signalLook{20};
// How long a child that was asked to end by closing its socket is given.
constexpr std::chrono::milliseconds endGrace{2000};

// The child's own process, made before it runs anything of the work.
void becomeWorker(pid_t parent, int socket) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(1);
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &plain, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Out of the terminal's process group: its interrupt key and hang-up are the parent's.
    setsid();
    const int null = open("/dev/null", O_RDWR);
    for (int descriptor = 0; descriptor <= 2; ++descriptor) dup2(null, descriptor);
    // Nothing else of the parent's is the work's to touch: the terminal least of all.
    const int kept = 3;
    if (socket != kept) {
        dup2(socket, kept);
        fcntl(kept, F_SETFD, 0);
    }
    close_range(kept + 1, ~0U, 0);
}

bool writeAll(int socket, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::send(socket, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool readAll(int socket, char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::read(socket, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The length and the message in one write: the other side wakes once for the whole.
bool framed(int socket, const std::string& message) {
    const auto length = static_cast<std::uint32_t>(message.size());
    std::string frame(sizeof length + message.size(), '\0');
    std::memcpy(frame.data(), &length, sizeof length);
    std::memcpy(frame.data() + sizeof length, message.data(), message.size());
    return writeAll(socket, frame.data(), frame.size());
}

}  // namespace

std::unique_ptr<WorkerProcess> WorkerProcess::start(const std::function<void(int)>& serve) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return nullptr;
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
        close(ends[0]);
        close(ends[1]);
        return nullptr;
    }
    if (child == 0) {
        close(ends[0]);
        becomeWorker(parent, ends[1]);
        serve(3);
        _exit(0);
    }
    close(ends[1]);
    return std::unique_ptr<WorkerProcess>(new WorkerProcess(child, ends[0]));
}

WorkerProcess::~WorkerProcess() {
    if (child <= 0) return;
    close(socket);
    const Clock::time_point deadline = Clock::now() + endGrace;
    for (;;) {
        const pid_t ended = waitpid(child, nullptr, WNOHANG);
        // Reaped, or by a handler of the host's own: either way it is gone.
        if (ended == child || (ended < 0 && errno != EINTR)) return;
        if (Clock::now() >= deadline) break;
        usleep(2000);
    }
    ::kill(child, SIGKILL);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

void WorkerProcess::kill() {
    if (child <= 0) return;
    ::kill(child, SIGKILL);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    close(socket);
    child = -1;
    socket = -1;
}

bool WorkerProcess::send(const std::string& message) {
    return child > 0 && framed(socket, message);
}

bool WorkerProcess::readWithin(char* data, std::size_t size, Clock::time_point deadline,
                               Reply* failure) {
    while (size > 0) {
        if (SignalCapture::interruptRecorded()) {
            *failure = Reply::interrupted;
            return false;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            *failure = Reply::late;
            return false;
        }
        // What is there already is taken without a wait: a message follows its length.
        const ssize_t n = ::recv(socket, data, size, MSG_DONTWAIT);
        if (n < 0 && errno == EAGAIN) {
            pollfd watched{socket, POLLIN, 0};
            const int ready =
                poll(&watched, 1, static_cast<int>(std::min(left, signalLook).count()));
            if (ready < 0 && errno != EINTR) {
                *failure = Reply::gone;
                return false;
            }
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            *failure = Reply::gone;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

WorkerProcess::Reply WorkerProcess::receive(std::string& message, std::chrono::milliseconds bound) {
    if (child <= 0) return Reply::gone;
    const Clock::time_point deadline = Clock::now() + bound;
    Reply failure = Reply::gone;
    std::uint32_t length = 0;
    if (!readWithin(reinterpret_cast<char*>(&length), sizeof length, deadline, &failure))
        return failure;
    if (length > messageLimit) return Reply::gone;
    message.resize(length);
    if (!readWithin(message.data(), length, deadline, &failure)) return failure;
    return Reply::ready;
}

bool sendMessage(int socket, const std::string& message) {
    return framed(socket, message);
}

bool receiveMessage(int socket, std::string& message) {
    std::uint32_t length = 0;
    if (!readAll(socket, reinterpret_cast<char*>(&length), sizeof length)) return false;
    if (length > messageLimit) return false;
    message.resize(length);
    return readAll(socket, message.data(), length);
}

}  // namespace platform
