#include "entry/variable_pool.h"

#define INCL_RXSHV
#include <rexxsaa.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// The value of the variable of that name, as it stands (RXSHV_FETCH: the name is not
// resolved again, so a tail is taken as written); false when it is not set.
bool fetchVariable(const std::string& name, std::string& value) {
    SHVBLOCK request{};
    request.shvnext = nullptr;
    request.shvname.strptr = const_cast<char*>(name.data());
    request.shvname.strlength = name.size();
    request.shvnamelen = name.size();
    request.shvvalue.strptr = nullptr;  // the interpreter gives a block of its own
    request.shvvalue.strlength = 0;
    request.shvvaluelen = 0;
    request.shvcode = RXSHV_FETCH;
    const APIRET rc = RexxVariablePool(&request);
    const bool found = (rc == RXSHV_OK || rc == RXSHV_NEWV) && request.shvret == RXSHV_OK &&
                       request.shvvalue.strptr != nullptr;
    if (found) value.assign(request.shvvalue.strptr, request.shvvalue.strlength);
    if (request.shvvalue.strptr != nullptr) RexxFreeMemory(request.shvvalue.strptr);
    return found;
}

// Whole number of at most nine digits, with blanks around it as REXX allows.
bool itemCount(const std::string& text, std::size_t& count) {
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    if (first == std::string::npos) return false;
    const std::string digits = text.substr(first, last - first + 1);
    if (digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
        return false;
    count = std::stoul(digits);
    return true;
}

}  // namespace

bool fetchStemItems(std::string stem, std::vector<std::string>& items) {
    if (!stem.empty() && stem.back() == '.') stem.pop_back();
    // A stem's name is a symbol without a period, which the pool knows in upper case.
    if (stem.empty() || stem.find('.') != std::string::npos) return false;
    std::transform(stem.begin(), stem.end(), stem.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    std::string value;
    std::size_t count = 0;
    if (!fetchVariable(stem + ".0", value) || !itemCount(value, count)) return false;
    items.clear();
    for (std::size_t i = 1; i <= count; ++i) {
        if (!fetchVariable(stem + "." + std::to_string(i), value)) return false;
        items.push_back(value);
    }
    return true;
}
