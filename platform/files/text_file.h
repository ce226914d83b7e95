#pragma once

#include <string>

namespace platform {

// Reads a regular file whole, up to maxBytes; false when it is no regular file, cannot be
// read or is larger. A FIFO or a device is never opened for reading, so it cannot block.
bool readSmallFile(const std::string& path, std::string& text, std::size_t maxBytes);

}  // namespace platform
