#pragma once

#include <cstddef>
#include <string>

// Standard input is shared with the host, whose own readers (REXX's pull and linein) go
// through the C library's stdin stream and its buffer. Whatever one reader leaves must be
// the next one's: bytes the stream holds are taken from it before descriptor 0 is read,
// and bytes read ahead of the stream are handed back into it.
namespace platform {

// Bytes waiting in the stream's buffer.
std::size_t streamBuffered();

// Takes up to room bytes from the stream's buffer, never reading the descriptor.
std::size_t takeFromStream(unsigned char* out, std::size_t room);

// Puts bytes back in front of whatever the stream holds, in their order.
void handBackToStream(const unsigned char* bytes, std::size_t count);

// One line through the stream: the bytes up to a line feed, which is not kept (nor a
// carriage return before it). False at the end of the input with nothing read.
bool readStreamLine(std::string& line);

}  // namespace platform
