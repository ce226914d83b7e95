#include "platform/terminal/shared_stdin.h"

#include <cstdio>
#include <cstring>

#if !defined(__GLIBC__)
#error "shared_stdin.cpp reads the stdin stream's buffer as glibc lays it out: port it first"
#endif

namespace platform {

namespace {

// glibc's flag for a stream reading its backup area (_IO_IN_BACKUP), which its public
// headers no longer name; programs built against the layout carry the value.
constexpr int inBackup = 0x100;

}  // namespace

// Two invariants hold for every reader of standard input, ours and the host's:
// - what streamBuffered counts, the stream hands out without reading descriptor 0, so that
//   takeFromStream never waits and never reads ahead of the stream;
// - bytes read from descriptor 0 that were not used are in the stream in front of whatever
//   it holds, in their order, so that the next reader gets them first.
// The count follows glibc's layout. A stream reading (no write area) holds its bytes from
// read_ptr to read_end. After an ungetc that does not merely step back over the byte just
// read, those are the pushed-back bytes in a backup area (_IO_IN_BACKUP), and the rest of
// the main buffer, save_base to save_end, follows them: glibc moved its base up to the
// read position before the switch, so nothing already read is counted.
std::size_t streamBuffered() {
    const FILE* in = stdin;
    if (in->_IO_write_ptr > in->_IO_write_base) return 0;
    std::size_t count = in->_IO_read_end > in->_IO_read_ptr
                            ? static_cast<std::size_t>(in->_IO_read_end - in->_IO_read_ptr)
                            : 0;
    if ((in->_flags & inBackup) != 0 && in->_IO_save_end > in->_IO_save_base)
        count += static_cast<std::size_t>(in->_IO_save_end - in->_IO_save_base);
    return count;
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

// The stream's buffer is scanned for the line feed and taken in one piece, as glibc's own
// getline does; getc refills it when it runs out.
bool readStreamLine(std::string& line) {
    line.clear();
    FILE* in = stdin;
    flockfile(in);
    bool any = false;
    bool ended = false;
    while (!ended) {
        if (in->_IO_read_ptr >= in->_IO_read_end) {
            const int c = getc_unlocked(in);
            if (c == EOF) break;
            any = true;
            ended = c == '\n';
            if (!ended) line += static_cast<char>(c);
            continue;
        }
        any = true;
        const char* start = in->_IO_read_ptr;
        const auto ready = static_cast<std::size_t>(in->_IO_read_end - start);
        const auto* newline = static_cast<const char*>(std::memchr(start, '\n', ready));
        const std::size_t taken = newline ? static_cast<std::size_t>(newline - start) : ready;
        line.append(start, taken);
        ended = newline != nullptr;
        in->_IO_read_ptr += taken + (ended ? 1 : 0);
    }
    funlockfile(in);
    if (!any) return false;
    if (ended && !line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

}  // namespace platform
