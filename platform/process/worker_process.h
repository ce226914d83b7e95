#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace platform {

// A child process for work that may never return or may crash (a conversion engine),
// talked to in messages over a socket. The child is a fork of this process: in a session
// of its own, without the terminal, its standard descriptors on /dev/null, every signal
// at its default action, and killed when its parent goes.
class WorkerProcess {
  public:
    enum class Reply {
        ready,        // a whole message came
        late,         // none within the bound
        interrupted,  // a signal that ends a line came first
        gone,         // the child ended, or sent what is not a message
    };

    // Forks; the child runs serve with its end of the socket, then ends. Null when the
    // process cannot be made.
    static std::unique_ptr<WorkerProcess> start(const std::function<void(int socket)>& serve);
    // Closes the socket, so that the child ends by itself; kills it when it does not
    // within a short while.
    ~WorkerProcess();
    WorkerProcess(const WorkerProcess&) = delete;
    WorkerProcess& operator=(const WorkerProcess&) = delete;

    bool send(const std::string& message);
    // The next message, within bound; a signal that ends a line stops the wait at once.
    Reply receive(std::string& message, std::chrono::milliseconds bound);
    // Ends the child at once.
    void kill();

  private:
    WorkerProcess(pid_t child, int socket) : child(child), socket(socket) {}
    bool readWithin(char* data, std::size_t size, std::chrono::steady_clock::time_point deadline,
                    Reply* failure);

    pid_t child;
    int socket;
};

// The child's side: one message each way, waiting as long as it takes. False once the
// parent is gone.
bool sendMessage(int socket, const std::string& message);
bool receiveMessage(int socket, std::string& message);

}  // namespace platform
