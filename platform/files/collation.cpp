#include "platform/files/collation.h"

#include <locale.h>
#include <string.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <string_view>

#include "platform/encoding/codeset.h"
#include "platform/encoding/line_codec.h"

namespace platform {

namespace {

const char* collationLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return value;
    }
    return "C";
}

// The collation of the locale alone, released with its owner; the process locale stays.
// The C and POSIX locales order by bytes, and so does a locale that cannot be had.
class CollationLocale {
  public:
    CollationLocale() {
        const char* name = collationLocaleName();
        if (strcmp(name, "C") != 0 && strcmp(name, "POSIX") != 0)
            locale = newlocale(LC_COLLATE_MASK, name, static_cast<locale_t>(0));
    }
    ~CollationLocale() {
        if (locale) freelocale(locale);
    }
    CollationLocale(const CollationLocale&) = delete;
    CollationLocale& operator=(const CollationLocale&) = delete;

    bool byBytes() const { return locale == static_cast<locale_t>(0); }

    // Appends the bytes whose order is the collation's order of text.
    void appendKey(const std::string& text, std::string& keys) {
        std::size_t needed = strxfrm_l(&scratch[0], text.c_str(), scratch.size(), locale);
        if (needed >= scratch.size()) {
            scratch.assign(needed + 1, '\0');
            needed = strxfrm_l(&scratch[0], text.c_str(), scratch.size(), locale);
        }
        keys.append(scratch, 0, needed);
    }

  private:
    locale_t locale = static_cast<locale_t>(0);
    std::string scratch = std::string(1024, '\0');
};

// A directory's mark takes no part: ls sorts the names themselves.
std::string_view withoutMark(const std::string& name) {
    const std::size_t length = name.size() - (!name.empty() && name.back() == '/');
    return std::string_view(name.data(), length);
}

// Puts the names in the order given: the name at i goes where order says it comes from.
void permute(std::vector<std::string>& names, std::vector<uint32_t>& order) {
    for (uint32_t k = 0; k < order.size(); ++k) {
        if (order[k] == k) continue;
        std::string held = std::move(names[k]);
        uint32_t j = k;
        while (order[j] != k) {
            const uint32_t from = order[j];
            names[j] = std::move(names[from]);
            order[j] = j;
            j = from;
        }
        names[j] = std::move(held);
        order[j] = j;
    }
}

}  // namespace

// Each name's key is kept in one block of all the keys, a name ordered by bytes being its
// own key (no copy at all for ASCII names in the C locale), so that a listing of many
// names costs little more memory than the names.
void sortAsListed(std::vector<std::string>& names) {
    CollationLocale collation;
    const LineCodec toDisk(codesetFromEnvironment(), false);
    std::string keys;
    std::vector<uint32_t> keyEnds(names.size());
    std::string onDisk;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string_view name = withoutMark(names[i]);
        const bool ascii = isAsciiText(name.data(), name.size());
        if (!(ascii && collation.byBytes())) {
            onDisk.clear();
            if (ascii || !toDisk.fromLine(name.data(), name.size(), onDisk))
                onDisk.assign(name.data(), name.size());
            if (collation.byBytes())
                keys += onDisk;
            else
                collation.appendKey(onDisk, keys);
        }
        keyEnds[i] = static_cast<uint32_t>(keys.size());
    }
    // An empty span is a name that is its own key: no file name is empty.
    const auto keyOf = [&](uint32_t i) {
        const uint32_t start = i == 0 ? 0 : keyEnds[i - 1];
        if (start == keyEnds[i]) return withoutMark(names[i]);
        return std::string_view(keys.data() + start, keyEnds[i] - start);
    };
    std::vector<uint32_t> order(names.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const int byKey = keyOf(a).compare(keyOf(b));
        return byKey != 0 ? byKey < 0 : names[a] < names[b];
    });
    keyEnds = std::vector<uint32_t>();
    keys = std::string();
    permute(names, order);
}

}  // namespace platform
