#include "platform/files/collation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/search/temp_directory.h"

namespace {

using Names = std::vector<std::string>;

Names sorted(Names names) {
    platform::sortAsListed(names);
    return names;
}

TEST(Collation, ADirectorysSlashTakesNoPart) {
    ScopedEnv all("LC_ALL", "C");
    EXPECT_EQ(sorted({"ab.c", "ab/", "Ab", "a"}), (Names{"Ab", "a", "ab/", "ab.c"}));
}

// The names are compared as the locale holds them, not as their Shift_JIS bytes: the
// full-width A comes before katakana A in Shift_JIS, after it in Unicode.
TEST(Collation, NamesAreOrderedInTheLocalesCodeset) {
    const Names names = {"\x82\x60", "\x83\x41", "b"};
    ScopedEnv all("LC_ALL", "C.UTF-8");
    EXPECT_EQ(sorted(names), (Names{"b", "\x83\x41", "\x82\x60"}));
}

// The order of the names' bytes in the C locale, a directory's slash taking no part.
Names inByteOrder(Names names) {
    const auto bare = [](const std::string& n) {
        return !n.empty() && n.back() == '/' ? n.substr(0, n.size() - 1) : n;
    };
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        return bare(a) != bare(b) ? bare(a) < bare(b) : a < b;
    });
    return names;
}

// Many names in every order the sort may leave them in: the list comes back whole, in the
// order of their bytes (the C locale), each name once.
TEST(Collation, PutsManyNamesInOrderInPlace) {
    ScopedEnv all("LC_ALL", "C");
    Names names;
    for (int i = 0; i < 3000; ++i)
        names.push_back(std::to_string((i * 7919) % 3000) + (i % 3 ? "" : "/"));
    EXPECT_EQ(sorted(names), inByteOrder(names));
}

// Names are first put in order by their first bytes, then by the rest where those are
// alike: long shared starts, names that start others, shorter than the first bytes or just
// as long, and bytes above 0x7F (which order after ASCII).
TEST(Collation, NamesAlikeInTheirFirstBytesAreOrderedByTheRest) {
    ScopedEnv all("LC_ALL", "C");
    Names names = {"abcdefgh", "abcdefg",    "abcdefghi",   "abcdefgx/", "abcdefgh0",
                   "abcdefgg", "abcdefgz",   "abcdefg\xa0", "\x82\xa0z", "\x82\xa0",
                   "a",        "abcdefghij", "abcdefgi",    "b"};
    for (int i = 0; i < 500; ++i)
        names.push_back("shared_start_" + std::to_string((i * 263) % 500) + (i % 4 ? "" : "/"));
    EXPECT_EQ(sorted(names), inByteOrder(names));
}

}  // namespace
