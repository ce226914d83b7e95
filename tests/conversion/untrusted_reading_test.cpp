#include "conversion/untrusted_reading.h"

#include <canna/jrkanji.h>
#include <gtest/gtest.h>

#include <string>

namespace {

struct EchoCase {
    const char* what;
    std::string echo;  // EUC-JP
    int cursor;        // -1: at the end
    int segment;
    bool stray;
};

TEST(StrayRomaji, AsciiLettersOutsideTheRomajiBeingTyped) {
    // ASCII letters are stray unless they run up to the end with the cursor there and segment 0.
    // After two kana, "ky" with the cursor at 6 is still being typed; "n" after one kana with the
    // cursor at 0 is stray. Both bytes of a full-width letter have the high bit set, so neither
    // passes for ASCII.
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
        // A cursor of -1 becomes the byte length, so "kya" is tested with the cursor at 3.
        EXPECT_EQ(holdsStrayRomaji(echo, length, c.cursor < 0 ? length : c.cursor, c.segment),
                  c.stray)
            << c.what;
    }
}

TEST(StrayRomaji, TypingCommittingAndCancellingStillReachTheReading) {
    // Characters, Backspace, Enter, Ctrl-G and Esc add to it, delete from it, commit it,
    // drop it or do nothing.
    for (int code :
         {int{'a'}, int{'z'}, int{'A'}, int{'Z'}, int{'1'}, int{'-'}, int{'~'}, 8, 13, 7, 27})
        EXPECT_TRUE(reachesReading(ReadingRisk::strayRomaji, code)) << code;
    // Space converts; moves, class changes and the other editing keys.
    for (int code : {int{' '}, 1, 5, 14, 16, 21, 0x7F, 0x82, 0x83, 0xE5, 'a' + 256})
        EXPECT_FALSE(reachesReading(ReadingRisk::strayRomaji, code)) << code;
}

int modeStyle = 0;
int modeNumber = 0;

// Answers the mode query as the library does, in the style last set.
int numberedModes(int, int request, char* argument) {
    if (request == KC_SETMODEINFOSTYLE)
        modeStyle = static_cast<int>(reinterpret_cast<long>(argument));
    if (request == KC_QUERYMODE) {
        if (modeStyle == 2) {
            argument[0] = '@' + 1;
            argument[1] = static_cast<char>('@' + modeNumber);
            argument[2] = 0;
        } else {
            argument[0] = 'x';
            argument[1] = 0;
        }
    }
    return 0;
}

TEST(UntrustedReading, ModeNumberAsTheLibraryReportsIt) {
    for (int number : {0, 1, 3, 4, 5, 6}) {
        modeNumber = number;
        EXPECT_EQ(queryModeNumber(numberedModes), number);
        // The mode is reported as text again afterwards.
        EXPECT_EQ(modeStyle, 0);
    }
}

TEST(UntrustedReading, RiskByModeAndStrayRomaji) {
    struct Case {
        int mode;
        bool stray;
        ReadingRisk risk;
    };
    const Case cases[] = {
        {CANNA_MODE_EmptyMode, false, ReadingRisk::none},
        {CANNA_MODE_EmptyMode, true, ReadingRisk::strayRomaji},
        // The class mode's letters are its own.
        {CANNA_MODE_JishuMode, true, ReadingRisk::classMode},
        {CANNA_MODE_JishuMode, false, ReadingRisk::classMode},
        {CANNA_MODE_TankouhoMode, false, ReadingRisk::converted},
        {CANNA_MODE_IchiranMode, false, ReadingRisk::converted},
        // Stray romaji in a converted segment: the stricter guard.
        {CANNA_MODE_TankouhoMode, true, ReadingRisk::strayRomaji},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readingRiskFor(c.mode, c.stray), c.risk) << c.mode << " " << c.stray;
}

TEST(Converted, OnlyTheKeysThatCutSegmentsOffNoLongerReachIt) {
    for (int code : {int{'a'}, int{' '}, 8, 13, 7, 27, 1, 5, 6, 2, 21, 0x7F, 0x83, 0x84, 0xE6})
        EXPECT_TRUE(reachesReading(ReadingRisk::converted, code)) << code;
    for (int code : {4, 11}) EXPECT_FALSE(reachesReading(ReadingRisk::converted, code)) << code;
}

TEST(ClassMode, MovesNoLongerReachTheReading) {
    // Characters, Space, Backspace, Enter, Ctrl-G, Esc and the class keys (Ctrl-N, Ctrl-P,
    // Up, Down) stay in the changed text, end the mode or commit.
    for (int code :
         {int{'a'}, int{'Z'}, int{'1'}, int{','}, int{' '}, 8, 13, 7, 27, 14, 16, 0x82, 0x85})
        EXPECT_TRUE(reachesReading(ReadingRisk::classMode, code)) << code;
    // Ctrl-A, Ctrl-B, Ctrl-E, Ctrl-F, Left, Right, Home, End, and keys that shrink or
    // widen the changed text or edit around it.
    for (int code : {1, 2, 5, 6, 0x83, 0x84, 0x89, 0x8C, 9, 15, 11, 21, 0x7F, 'a' + 256})
        EXPECT_FALSE(reachesReading(ReadingRisk::classMode, code)) << code;
}

TEST(UntrustedReading, AReadingAtNoRiskTakesEveryKey) {
    for (int code : {1, 6, 13, 0x83, 0x7F, 'a' + 256})
        EXPECT_TRUE(reachesReading(ReadingRisk::none, code));
}

}  // namespace
