// eucToSjis on any text: into a buffer of exactly the source's size and in place, it
// stays inside the terminator, never grows the text, and maps every JIS X 0208 pair so
// that it converts back to the same row and cell.
#include <cstdint>
#include <cstring>
#include <memory>

#include "conversion/euc_to_sjis.h"
#include "fuzz/fuzz_check.h"

namespace {

bool inJisRange(unsigned char b) {
    return b >= 0xA1 && b <= 0xFE;
}

// Shift_JIS back to the JIS row and cell, the published inverse.
void sjisToJis(unsigned char s1, unsigned char s2, int* j1, int* j2) {
    int row = s1 >= 0xE0 ? s1 - 0x40 : s1;
    row = (row - 0x70) * 2;
    if (s2 >= 0x9F) {
        *j1 = row;
        *j2 = s2 - 0x7E;
    } else {
        *j1 = row - 1;
        *j2 = s2 - (s2 > 0x7F ? 0x20 : 0x1F);
    }
}

// Walks the source as the conversion reads it and checks each JIS X 0208 pair.
void checkPairs(const unsigned char* src, const unsigned char* out, int count) {
    int at = 0;
    for (const unsigned char* in = src; *in != 0 && at < count;) {
        const unsigned char first = *in;
        if (first < 0x80) {
            FUZZ_CHECK(out[at] == first, "ASCII byte changed at %d", at);
            ++in, ++at;
        } else if (first == 0x8E) {
            if (in[1] == 0) break;
            FUZZ_CHECK(out[at] == in[1], "half-width katakana changed at %d", at);
            in += 2, ++at;
        } else if (first == 0x8F) {
            if (in[1] == 0 || in[2] == 0) break;
            in += 3, at += 2;
        } else {
            if (in[1] == 0) break;
            if (inJisRange(first) && inJisRange(in[1])) {
                int j1 = 0, j2 = 0;
                sjisToJis(out[at], out[at + 1], &j1, &j2);
                FUZZ_CHECK(j1 == (first & 0x7F) && j2 == (in[1] & 0x7F), "%02X %02X gave %02X %02X",
                           first, in[1], out[at], out[at + 1]);
            }
            in += 2, at += 2;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const size_t length = strnlen(reinterpret_cast<const char*>(data), size);
    // Exactly the source's size, terminator included: a byte past it is an overflow.
    std::unique_ptr<char[]> source(new char[length + 1]);
    std::memcpy(source.get(), data, length);
    source[length] = 0;
    std::unique_ptr<char[]> out(new char[length + 1]);

    const int written = eucToSjis(source.get(), out.get());
    FUZZ_CHECK(written >= 0 && static_cast<size_t>(written) <= length, "%d bytes from %zu", written,
               length);
    FUZZ_CHECK(out[written] == 0, "not terminated at %d", written);
    FUZZ_CHECK(std::strlen(out.get()) == static_cast<size_t>(written), "a zero inside the text");
    FUZZ_CHECK(std::memcmp(source.get(), data, length) == 0, "the source changed");
    checkPairs(reinterpret_cast<const unsigned char*>(source.get()),
               reinterpret_cast<const unsigned char*>(out.get()), written);

    const int inPlace = eucToSjis(source.get(), source.get());
    FUZZ_CHECK(inPlace == written, "in place %d, into another buffer %d", inPlace, written);
    FUZZ_CHECK(std::memcmp(source.get(), out.get(), written + 1) == 0, "in place differs");
    return 0;
}
