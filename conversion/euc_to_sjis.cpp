#include "conversion/euc_to_sjis.h"

namespace {

constexpr unsigned char singleShift2 = 0x8E;  // half-width katakana follows
constexpr unsigned char singleShift3 = 0x8F;  // JIS X 0212, which Shift_JIS cannot hold

// Shift_JIS has no JIS X 0212; the geta mark stands in for such a character.
constexpr unsigned char getaLead = 0x81;
constexpr unsigned char getaTrail = 0xAC;

void jisToSjis(unsigned char first, unsigned char second, unsigned char* out) {
    int j1 = first & 0x7F;
    int j2 = second & 0x7F;
    int s1, s2;
    if (j1 & 1) {
        s1 = (j1 >> 1) + 0x71;
        s2 = j2 + 0x1F;
        if (s2 > 0x7E) ++s2;
    } else {
        s1 = (j1 >> 1) + 0x70;
        s2 = j2 + 0x7E;
    }
    if (s1 > 0x9F) s1 += 0x40;
    out[0] = static_cast<unsigned char>(s1);
    out[1] = static_cast<unsigned char>(s2);
}

}  // namespace

int eucToSjis(const char* src, char* dst) {
    const auto* in = reinterpret_cast<const unsigned char*>(src);
    auto* out = reinterpret_cast<unsigned char*>(dst);
    int count = 0;
    // Every unit shrinks or keeps its size, so writing never overtakes reading in place.
    while (*in != 0) {
        unsigned char first = *in;
        if (first < 0x80) {
            out[count++] = first;
            ++in;
        } else if (first == singleShift2) {
            if (in[1] == 0) break;  // incomplete unit at the end: dropped
            out[count++] = in[1];
            in += 2;
        } else if (first == singleShift3) {
            if (in[1] == 0 || in[2] == 0) break;
            out[count++] = getaLead;
            out[count++] = getaTrail;
            in += 3;
        } else {
            if (in[1] == 0) break;
            unsigned char second = in[1];
            jisToSjis(first, second, out + count);
            count += 2;
            in += 2;
        }
    }
    out[count] = 0;
    return count;
}
