#include "platform/files/collation.h"

#include <gtest/gtest.h>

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

}  // namespace
