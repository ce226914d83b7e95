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

// Many names in every order the sort may leave them in: the list comes back whole, in the
// order of their bytes (the C locale), each name once.
TEST(Collation, PutsManyNamesInOrderInPlace) {
    ScopedEnv all("LC_ALL", "C");
    Names names;
    for (int i = 0; i < 3000; ++i)
        names.push_back(std::to_string((i * 7919) % 3000) + (i % 3 ? "" : "/"));
    Names expected = names;
    std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
        const auto bare = [](const std::string& n) {
            return n.back() == '/' ? n.substr(0, n.size() - 1) : n;
        };
        return bare(a) != bare(b) ? bare(a) < bare(b) : a < b;
    });
    EXPECT_EQ(sorted(names), expected);
}

}  // namespace
