#pragma once

#include <string>
#include <vector>

// The rows of a listing of names in columns, filled down each column first as ls fills
// them. Each column is as wide as the longest name and two spaces; a row leaves the
// screen's last column free (a name too long for that stands alone in its row). One byte
// of Shift_JIS text is one column.
std::vector<std::string> listingRows(const std::vector<std::string>& names, int width);
