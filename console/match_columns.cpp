/*
 * Lays names out in a grid of equal cells sized by the longest name.
 */
#include "console/match_columns.h"

#include <algorithm>

namespace {

constexpr std::size_t gap = 2;

}  // namespace

std::vector<std::string> listingRows(const std::vector<std::string>& names, int width) {
    if (names.empty()) return {};
    std::size_t longest = 0;
    for (const std::string& name : names) longest = std::max(longest, name.size());
    // At least 1, so the unsigned room - 1 below cannot wrap around.
    const std::size_t room = width > 1 ? static_cast<std::size_t>(width) : 1;
    // Columns of longest + gap, the last one without its gap, within room - 1.
    const std::size_t fit = std::max<std::size_t>(1, (room - 1 + gap) / (longest + gap));
    // Rounded up: 7 names at 3 to a row take 3 rows.
    const std::size_t rows = (names.size() + fit - 1) / fit;
    std::vector<std::string> out(rows);
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string& row = out[i % rows];
        // Pads only up to this column's start, so no row ends in padding.
        row.resize((i / rows) * (longest + gap), ' ');
        row += names[i];
    }
    return out;
}
