/*
 * Checks that a history entry in Shift_JIS can be written as one line of text in the locale's
 * codeset and read back. The round-trip suite sends each awkward entry through encode and then
 * decode, under four codesets. The other two suites pin one direction each: the exact line that
 * encode writes, and what decode makes of lines that encode need not have written.
 */
#include "platform/history/history_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::HistoryText;
using namespace std::string_literals;

// Pointer and size are passed, not a C string, so an entry with a zero byte inside goes in whole.
// Each call builds its own HistoryText, so decoding can't lean on anything left from encoding.
std::string encoded(const char* codeset, const std::string& sjis) {
    return HistoryText(platform::codesetNamed(codeset), false).encode(sjis.data(), sjis.size());
}

std::string decoded(const char* codeset, const std::string& line) {
    return HistoryText(platform::codesetNamed(codeset), false).decode(line.data(), line.size());
}

// Entries that are hard to keep in a text file: each comes back as it went in.
const std::vector<std::string> awkwardEntries = {
    "plain ~ text\twith a tab",
    "back\\slash and \\n and \\x41 typed as text",
    "line\nfeed, zero \0 byte, escape \x1b[31m"s,
    "\x93\xfa\x96\x7b\x8c\xea",  // 日本語
    "\x83\x5c\x83\x5c",          // ソソ: trail bytes of a backslash's code
    "\xb1\xb2",                  // half-width katakana
    "\x87\x40",                  // a NEC special: circled one
    "\xed\x40",                  // shares its character with 0xFA5C
    "\x80 \xa0 \xfd\xfe\xff",    // bytes that are no character
    "\x88\x0a",                  // a lead byte before a line feed
    "end on a lead byte \x88",
};

class HistoryTextRoundTrip : public testing::TestWithParam<const char*> {};

TEST_P(HistoryTextRoundTrip, EveryEntryComesBackByteForByte) {
    for (const std::string& entry : awkwardEntries) {
        const std::string line = encoded(GetParam(), entry);
        // A raw line feed would split the entry in two. This also covers 0x88 0x0A, where the line
        // feed follows a lead byte.
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        EXPECT_EQ(decoded(GetParam(), line), entry) << line;
    }
}

// ISO-8859-1 has no Japanese characters, so there those entries survive only as escapes.
INSTANTIATE_TEST_SUITE_P(Codesets, HistoryTextRoundTrip,
                         testing::Values("UTF-8", "EUC-JP", "CP932", "ISO-8859-1"));

struct Written {
    const char* codeset;
    std::string sjis;
    std::string line;
};

class HistoryTextLine : public testing::TestWithParam<Written> {};

TEST_P(HistoryTextLine, IsReadableTextInTheLocalesEncoding) {
    EXPECT_EQ(encoded(GetParam().codeset, GetParam().sjis), GetParam().line);
}

// A tab stays raw while a line feed becomes \n. 0xED40 is escaped because its character would read
// back as 0xFA5C. In CP932 the 0x5C of 0x835C is a trail byte, so it is not doubled.
INSTANTIATE_TEST_SUITE_P(Escapes, HistoryTextLine,
                         testing::Values(Written{"UTF-8", "a\\b\nc\td", "a\\\\b\\nc\td"},
                                         Written{"UTF-8", "\x93\xfa\x96\x7b",
                                                 "\xe6\x97\xa5\xe6\x9c\xac"},  // 日本
                                         Written{"EUC-JP", "\x93\xfa\x96\x7b", "\xc6\xfc\xcb\xdc"},
                                         Written{"CP932", "\x83\x5c", "\x83\x5c"},
                                         Written{"UTF-8", "\x80\x1b\x7f", "\\x80\\x1B\\x7F"},
                                         Written{"UTF-8", "\xed\x40", "\\xED\\x40"},
                                         Written{"ISO-8859-1", "\x93\xfa", "\\x93\\xFA"}));

struct HandWritten {
    const char* codeset;
    std::string line;
    std::string sjis;
};

class HistoryTextByHand : public testing::TestWithParam<HandWritten> {};

TEST_P(HistoryTextByHand, KeepsWhatIsNoEscapeOrNoCharacter) {
    EXPECT_EQ(decoded(GetParam().codeset, GetParam().line), GetParam().sjis);
}

// \x needs two hex digits, in either case: \x41\x6a gives Aj, but \x4 stays as typed. In the CP932
// line, 0x5C belongs to the character before it, so the n after it makes no line feed.
INSTANTIATE_TEST_SUITE_P(
    Lines, HistoryTextByHand,
    testing::Values(HandWritten{"UTF-8", "C:\\dir\\q", "C:\\dir\\q"},
                    HandWritten{"UTF-8", "ends in \\", "ends in \\"},
                    HandWritten{"UTF-8", "\\x4 and \\xZZ", "\\x4 and \\xZZ"},
                    HandWritten{"UTF-8", "\\x41\\x6a", "Aj"},
                    HandWritten{"UTF-8", "bad \xff utf-8 \xe6\x97", "bad \xff utf-8 \xe6\x97"},
                    HandWritten{"UTF-8", "\xf0\x9f\x98\x80 \xe6\x97\xa5",
                                "\xf0\x9f\x98\x80 \x93\xfa"},  // no Shift_JIS form, then 日
                    HandWritten{"CP932", "\x83\x5cn", "\x83\x5cn"}));

}  // namespace
