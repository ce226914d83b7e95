/*
 * Keeps the rows forEachListingRow builds one by one, copying each since its buffer is reused.
 */
#include "console/match_columns.h"

std::vector<std::string> listingRows(const std::vector<std::string>& names, int width) {
    std::vector<std::string> out;
    forEachListingRow(
        names.size(), [&](std::size_t i, std::string& name) { name = names[i]; }, width,
        [&out](const std::string& row) { out.push_back(row); });
    return out;
}
