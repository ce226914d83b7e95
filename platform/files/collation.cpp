/*
 * Orders file names by locale collation through byte keys computed once per name, so that the sort
 * itself only compares strings. Each name goes from Shift_JIS to the codeset of the environment's
 * locale, then through strxfrm_l to its key; an index list is sorted by the keys and the names are
 * moved into that order. The codeset follows LC_CTYPE while the collation follows LC_COLLATE, so
 * the two may come from different locales.
 */
#include "platform/files/collation.h"

#include <locale.h>
#include <string.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "platform/encoding/codeset.h"
#include "platform/encoding/iconv_handle.h"

namespace platform {

namespace {

// A variable set to an empty string counts as unset: an empty LC_ALL with LANG=ja_JP.UTF-8 gives
// ja_JP.UTF-8.
const char* collationLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return value;
    }
    return "C";
}

// The locale for collation alone, released with its owner; the process locale stays.
class CollationLocale {
  public:
    CollationLocale()
        : locale(newlocale(LC_COLLATE_MASK, collationLocaleName(), static_cast<locale_t>(0))) {}
    ~CollationLocale() {
        if (locale) freelocale(locale);
    }
    CollationLocale(const CollationLocale&) = delete;
    CollationLocale& operator=(const CollationLocale&) = delete;

    // The bytes whose order is the collation's order; the text itself without a locale.
    std::string key(const std::string& text) const {
        if (!locale) return text;
        std::string out(text.size() * 4 + 16, '\0');
        std::size_t needed = strxfrm_l(&out[0], text.c_str(), out.size(), locale);
        // The returned length leaves out the terminating null, so a length equal to the buffer
        // size already means the key did not fit. A 3-byte name gets 28 bytes; a key of 28 is made
        // again with 29.
        if (needed >= out.size()) {
            out.assign(needed + 1, '\0');
            needed = strxfrm_l(&out[0], text.c_str(), out.size(), locale);
        }
        out.resize(needed);
        return out;
    }

  private:
    locale_t locale;
};

}  // namespace

void sortAsListed(std::vector<std::string>& names) {
    const CollationLocale collation;
    const IconvHandle toDisk(codesetFromEnvironment().iconvName, shiftJisIconvName);
    std::vector<std::string> keys;
    keys.reserve(names.size());
    for (const std::string& name : names) {
        // A directory's mark takes no part: ls sorts the names themselves.
        const std::size_t length = name.size() - (!name.empty() && name.back() == '/');
        std::string onDisk;
        // A name with no form in the disk codeset is sorted by its Shift_JIS bytes; the assignment
        // also replaces whatever a failed conversion left in onDisk.
        if (!toDisk.convertText(name.data(), length, onDisk)) onDisk = name.substr(0, length);
        keys.push_back(collation.key(onDisk));
    }
    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (keys[a] != keys[b]) return keys[a] < keys[b];
        // The tie-break uses the full name, slash included, so "a" comes before "a/" although
        // their keys are equal.
        return names[a] < names[b];
    });
    std::vector<std::string> sorted;
    sorted.reserve(names.size());
    // Moving waits until the sort is over because the comparison still reads names.
    for (std::size_t i : order) sorted.push_back(std::move(names[i]));
    names = std::move(sorted);
}

}  // namespace platform
