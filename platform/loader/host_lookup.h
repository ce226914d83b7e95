#pragma once

#include <cstddef>

namespace platform {

// The local host's name, zero-terminated; false when it cannot be had whole in size bytes.
bool localHostName(char* name, std::size_t size);

// Whether the name resolves to a host.
bool hostKnown(const char* name);

}  // namespace platform
