/*
 * Checks eucToSjis against a table of short strings, then against a formula over the whole 94 by
 * 94 grid of two-byte characters. The table runs each string twice, into a separate buffer and
 * over its own input, because both uses must give the same bytes and count.
 */
#include "conversion/euc_to_sjis.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct Conversion {
    const char* name;
    std::string euc;
    std::string sjis;
};

// Besides plain characters, the table covers the places where the mapping jumps, and text cut in
// the middle of a character, whose incomplete tail must vanish from the output.
const Conversion conversions[] = {
    {"empty", "", ""},
    {"ascii", "abc 123~", "abc 123~"},
    {"hiragana a", "\xA4\xA2", "\x82\xA0"},
    {"first kanji", "\xB0\xA1", "\x88\x9F"},
    {"ideographic space", "\xA1\xA1", "\x81\x40"},
    {"odd row skips 0x7F", "\xA1\xE0", "\x81\x80"},
    {"row past 0x9F", "\xDF\xA1", "\xE0\x40"},
    {"last cell", "\xFE\xFE", "\xEF\xFC"},
    {"nihongo", "\xC6\xFC\xCB\xDC\xB8\xEC", "\x93\xFA\x96\x7B\x8C\xEA"},
    {"half-width katakana", "\x8E\xB1", "\xB1"},
    {"mixed", "a\xA4\xA2\x8E\xB1z", "a\x82\xA0\xB1z"},
    {"JIS X 0212 as geta", "\x8F\xB0\xA1x", "\x81\xACx"},
    {"lone single shift dropped", "ab\x8E", "ab"},
    {"lone first byte dropped", "ab\xA4", "ab"},
    {"JIS X 0212 cut after one byte", "a\x8F\xB0", "a"},
};

class EucToSjis : public testing::TestWithParam<Conversion> {};

TEST_P(EucToSjis, ConvertsIntoSeparateBufferAndInPlace) {
    const Conversion& c = GetParam();
    char out[64];
    // The filler makes a stray write visible: without it, a byte stored past the terminator could
    // go unnoticed.
    std::memset(out, '#', sizeof out);
    int count = eucToSjis(c.euc.c_str(), out);
    EXPECT_EQ(count, static_cast<int>(c.sjis.size()));
    EXPECT_EQ(std::string(out, count), c.sjis);
    EXPECT_EQ(out[count], '\0');
    // Nothing past the terminator of the output is touched.
    EXPECT_EQ(out[count + 1], '#');

    char inPlace[64];
    std::memset(inPlace, '#', sizeof inPlace);
    // The extra byte copies the terminator, which the conversion needs to find the end of its
    // input.
    std::memcpy(inPlace, c.euc.c_str(), c.euc.size() + 1);
    EXPECT_EQ(eucToSjis(inPlace, inPlace), count);
    EXPECT_EQ(std::string(inPlace), c.sjis);
}

INSTANTIATE_TEST_SUITE_P(Table, EucToSjis, testing::ValuesIn(conversions), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name) {
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
});

TEST(EucToSjisInPlace, HalfWidthKatakanaShrinkToOneByteEach) {
    // Six bytes become three, so the output falls behind the input and the terminator must land
    // right after the third byte.
    char text[] = "\x8E\xB1\x8E\xB2\x8E\xB3";
    EXPECT_EQ(eucToSjis(text, text), 3);
    EXPECT_STREQ(text, "\xB1\xB2\xB3");
}

TEST(EucToSjisInPlace, EveryJisX0208CharacterMatchesTheStandardTable) {
    // The closed form of the standard table, written independently of the conversion.
    for (int row = 0xA1; row <= 0xFE; ++row) {
        for (int cell = 0xA1; cell <= 0xFE; ++cell) {
            char euc[3] = {static_cast<char>(row), static_cast<char>(cell), 0};
            char out[3];
            // The buffer has room for just two bytes and the terminator.
            ASSERT_EQ(eucToSjis(euc, out), 2);
            int j1 = row & 0x7F, j2 = cell & 0x7F;
            // Two rows share one first byte. For 0xB0 0xA1, j1 is 0x30 and j2 is 0x21, so s1 is
            // 0x18 + 0x70 = 0x88 and s2 is 0x21 + 0x7E = 0x9F. Rows above 0x5E add 0xB0 instead,
            // which skips 0xA0 to 0xDF.
            int s1 = ((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70 : 0xB0);
            // Odd rows take the lower half of the second bytes and step over 0x7F: j2 of 0x5F
            // gives 0x7E, and 0x60 gives 0x80.
            int s2 = (j1 & 1) ? j2 + (j2 < 0x60 ? 0x1F : 0x20) : j2 + 0x7E;
            ASSERT_EQ(static_cast<unsigned char>(out[0]), s1) << row << " " << cell;
            ASSERT_EQ(static_cast<unsigned char>(out[1]), s2) << row << " " << cell;
        }
    }
}

}  // namespace
