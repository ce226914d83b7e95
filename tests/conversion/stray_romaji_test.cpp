/*
 * Checks the two questions asked about Latin letters left in a kana reading: whether the echoed
 * text holds any outside the romaji still being typed, and whether a key can still reach them. The
 * first depends on the cursor and the converted segment, the second on the key code alone.
 */
#include "conversion/stray_romaji.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct EchoCase {
    const char* what;
    std::string echo;  // EUC-JP
    int cursor;        // -1: at the end
    // Length in bytes; here 0 or the whole echo.
    int segment;
    bool stray;
};

TEST(StrayRomaji, AsciiLettersOutsideTheRomajiBeingTyped) {
    const EchoCase cases[] = {
        {"no reading", "", -1, 0, false},
        {"kana only", "\xA4\xCB\xA4\xDB", -1, 0, false},
        {"romaji typed at the end", "\xA4\xCB\xA4\xDBky", -1, 0, false},
        {"romaji alone", "kya", -1, 0, false},
        {"romaji behind kana", "\xA4\xC3p\xA4\xAA", -1, 0, true},
        {"cursor moved off the romaji", "\xA4\xCBn", 0, 0, true},
        {"romaji in a converted segment", "\xA4\xC3p", 0, 3, true},
        {"full-width letters", "\xA3\xC1\xA3\xC2", 0, 4, false},
        {"half-width katakana", "\x8E\xB1\x8E\xB2", 0, 4, false},
        {"a character cut by the end", "\xA4", 0, 0, false},
    };
    for (const EchoCase& c : cases) {
        const auto* echo = reinterpret_cast<const unsigned char*>(c.echo.data());
        const int length = static_cast<int>(c.echo.size());
        // A cursor of -1 becomes the byte length, 6 for two kana and "ky", which puts the letters
        // directly before it.
        EXPECT_EQ(holdsStrayRomaji(echo, length, c.cursor < 0 ? length : c.cursor, c.segment),
                  c.stray)
            << c.what;
    }
}

TEST(StrayRomaji, OnlyLettersAndBackspaceStillReachTheReading) {
    for (int code : {int{'a'}, int{'z'}, int{'A'}, int{'Z'}, 8})
        EXPECT_TRUE(reachesStrayRomaji(code)) << code;
    // 'a' + 256 has the low byte of 'a', so a test of that byte alone would wrongly accept it.
    for (int code : {int{' '}, 13, 1, 5, 21, 0x7F, 0x82, int{'1'}, int{'-'}, 'a' + 256})
        EXPECT_FALSE(reachesStrayRomaji(code)) << code;
}

}  // namespace
