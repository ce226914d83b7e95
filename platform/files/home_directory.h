#pragma once

#include <cstddef>

namespace platform {

enum class HomeState { unset, found, unusable };

// HOME as a directory search takes names: in Shift_JIS, the code page of every search,
// while the environment holds it in the locale's codeset. unusable: it has no Shift_JIS
// form, or it does not fit the size bytes of out with its terminator.
HomeState homeForSearch(char* out, std::size_t size);

}  // namespace platform
