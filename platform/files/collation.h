#pragma once

#include <string>
#include <vector>

namespace platform {

// Sorts Shift_JIS file names as ls sorts them: by the collation of the locale (LC_ALL,
// LC_COLLATE, LANG) applied to the names as they are on disk, in the locale's codeset;
// names that collate alike by their bytes. Without a usable locale, by bytes alone. A
// trailing slash, a directory's mark, takes no part in the order.
void sortAsListed(std::vector<std::string>& names);

}  // namespace platform
