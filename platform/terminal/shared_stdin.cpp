#include "platform/terminal/shared_stdin.h"

#include <cstdio>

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
