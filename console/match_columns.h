#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

// The rows of a listing of count names in columns, filled down each column first as ls
// fills them, handed to take one at a time and not kept: nameAt(i, out) puts the i-th name
// in out. Each column is as wide as the longest name and two spaces; a row leaves the
// screen's last column free (a name too long for that stands alone in its row). One byte
// of Shift_JIS text is one column.
template <typename NameAt, typename Take>
void forEachListingRow(std::size_t count, NameAt nameAt, int width, Take take) {
    constexpr std::size_t gap = 2;
    if (count == 0) return;
    std::string name;
    std::size_t longest = 0;
    for (std::size_t i = 0; i < count; ++i) {
        nameAt(i, name);
        longest = std::max(longest, name.size());
    }
    const std::size_t room = width > 1 ? static_cast<std::size_t>(width) : 1;
    // Columns of longest + gap, the last one without its gap, within room - 1.
    const std::size_t fit = std::max<std::size_t>(1, (room - 1 + gap) / (longest + gap));
    const std::size_t rows = (count + fit - 1) / fit;
    std::string row;
    for (std::size_t r = 0; r < rows; ++r) {
        row.clear();
        for (std::size_t i = r; i < count; i += rows) {
            row.resize((i / rows) * (longest + gap), ' ');
            nameAt(i, name);
            row += name;
        }
        take(row);
    }
}

// The same rows for a list of names, kept.
std::vector<std::string> listingRows(const std::vector<std::string>& names, int width);
