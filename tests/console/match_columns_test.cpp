/*
 * Checks how listingRows folds a list of names into rows of text for a given screen width. Each
 * case holds the input and the exact rows expected, so a change in padding, fill order or the
 * width limit fails under its own name.
 */
#include "console/match_columns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

struct Layout {
    const char* what;
    Names names;
    int width;
    Names rows;
};

class MatchColumns : public testing::TestWithParam<Layout> {};

TEST_P(MatchColumns, FillDownEachColumnWithinTheWidth) {
    EXPECT_EQ(listingRows(GetParam().names, GetParam().width), GetParam().rows);
}

// Five one-letter names with two-space gaps would need 5 + 4 * 2 = 13 columns, too many for 10, so
// they fold into two rows.
INSTANTIATE_TEST_SUITE_P(
    Cases, MatchColumns,
    testing::Values(
        Layout{"none", {}, 80, {}}, Layout{"one row", {"a", "bb", "c"}, 80, {"a   bb  c"}},
        Layout{"down the columns", {"1", "2", "3", "4", "5"}, 10, {"1  3  5", "2  4"}},
        // 3 + 2 + 3 = 8 columns: a row leaves the last of 9 free, not of 8.
        Layout{"last column free", {"aaa", "bbb"}, 9, {"aaa  bbb"}},
        Layout{"one too narrow", {"aaa", "bbb"}, 8, {"aaa", "bbb"}},
        Layout{"longer than the screen", {"abcdefghij", "x"}, 5, {"abcdefghij", "x"}},
        // A double-byte name is two columns a character, as its bytes.
        Layout{"double-byte", {"\x93\xfa\x96\x7b", "ab", "c"}, 11, {"\x93\xfa\x96\x7b  c", "ab"}}),
    [](const testing::TestParamInfo<Layout>& info) {
        std::string name;
        // A test name may hold only letters, digits and underscores, so "one row" becomes one_row.
        for (const char* c = info.param.what; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

}  // namespace
