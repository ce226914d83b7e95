#include "platform/terminal/shared_stdin.h"

#include <cstdio>

namespace platform {

// The count is glibc's: the stream's get area, read_ptr to read_end.
std::size_t streamBuffered() {
    const FILE* in = stdin;
    return in->_IO_read_ptr < in->_IO_read_end
               ? static_cast<std::size_t>(in->_IO_read_end - in->_IO_read_ptr)
               : 0;
}

std::size_t takeFromStream(unsigned char* out, std::size_t room) {
    std::size_t taken = 0;
    while (taken < room) {
        const std::size_t ready = std::min(streamBuffered(), room - taken);
        if (ready == 0) break;
        taken += std::fread(out + taken, 1, ready, stdin);
    }
    return taken;
}

// glibc keeps any number of pushed-back bytes, in a backup area it grows as needed.
void handBackToStream(const unsigned char* bytes, std::size_t count) {
    while (count > 0) std::ungetc(bytes[--count], stdin);
}

bool readStreamLine(std::string& line) {
    line.clear();
    flockfile(stdin);
    int c;
    bool any = false;
    while ((c = getc_unlocked(stdin)) != EOF) {
        any = true;
        if (c == '\n') break;
        line += static_cast<char>(c);
    }
    funlockfile(stdin);
    if (!any) return false;
    if (c == '\n' && !line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

}  // namespace platform
