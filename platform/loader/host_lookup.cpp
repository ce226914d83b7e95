#include "platform/loader/host_lookup.h"

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace platform {

bool localHostName(char* name, std::size_t size) {
    if (size == 0) return false;
    // One byte more than allowed shows a name that was cut to fit.
    char full[256 + 1] = {};
    if (gethostname(full, sizeof full - 1) != 0) return false;
    std::size_t length = std::strlen(full);
    if (length == 0 || length >= size) return false;
    std::memcpy(name, full, length + 1);
    return true;
}

bool hostKnown(const char* name) {
    addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &found) != 0) return false;
    freeaddrinfo(found);
    return true;
}

}  // namespace platform
