/*
 * Checks os2NameMatches with a table of pattern, name and expected answer for Shift_JIS, and with
 * a short test for single-byte names. Both go through matches, which measures the strings and
 * defaults to Shift_JIS.
 */
#include "platform/files/os2_pattern.h"

#include <gtest/gtest.h>

#include <cstring>

using platform::NameCharset;
using platform::os2NameMatches;

namespace {

struct MatchCase {
    const char* pattern;
    const char* name;
    bool matches;
};

bool matches(const char* pattern, const char* name, NameCharset charset = NameCharset::shiftJis) {
    return os2NameMatches(pattern, std::strlen(pattern), name, std::strlen(name), charset);
}

// Some rows need the star to try again: for *ab against aab, taking the first a fails at the
// second, so the star must swallow one letter more.
const MatchCase shiftJisCases[] = {
    {"ma*", "mainly.c", true},
    {"MA*", "mainly.c", true},
    {"ma*", "Main.c", true},
    {"*", ".profile", true},
    {"*.c", "a.c", true},
    {"*.c", "a.h", false},
    {"a?c", "abc", true},
    {"a?c", "ac", false},
    {"abc*", "abc", true},
    {"*a*b", "xaxxb", true},
    {"*ab", "aab", true},
    {"*ab", "aba", false},
    {"main", "MAIN", true},
    {"main", "mainly", false},
    // A double-byte character is one character for `?`.
    {"?", "\x82\xa0", true},
    {"??", "\x82\xa0", false},
    {"?x", "\x95\x5cx", true},
    {"\x95\x5c?", "\x95\x5cx", true},
    // Its trail byte is never folded nor taken for a wildcard or a letter.
    {"\x82\x61", "\x82\x41", false},
    {"\x82\x61", "\x82\x61", true},
    {"\x82*", "\x82\x41", false},
    {"\x82*", "\x82*", true},
    {"a*", "\x82\xa0", false},
};

TEST(Os2NameMatches, FollowsTheTableOfCases) {
    for (const MatchCase& c : shiftJisCases)
        EXPECT_EQ(matches(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
}

TEST(Os2NameMatches, SingleByteNamesCountEveryByteAsACharacter) {
    EXPECT_FALSE(matches("?", "\x82\xa0", NameCharset::singleByte));
    EXPECT_TRUE(matches("??", "\x82\xa0", NameCharset::singleByte));
}

}  // namespace
