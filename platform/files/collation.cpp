#include "platform/files/collation.h"

#include <string.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "platform/encoding/codeset.h"
#include "platform/encoding/line_codec.h"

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

locale_t collationLocale() {
    const char* name = collationLocaleName();
    if (strcmp(name, "C") == 0 || strcmp(name, "POSIX") == 0) return static_cast<locale_t>(0);
    return newlocale(LC_COLLATE_MASK, name, static_cast<locale_t>(0));
}

// A directory's mark takes no part: ls sorts the names themselves.
std::string_view withoutMark(const std::string& name) {
    const std::size_t length = name.size() - (!name.empty() && name.back() == '/');
    return std::string_view(name.data(), length);
}

}  // namespace

ListingCollation::ListingCollation()
    : locale(collationLocale()), toDisk(codesetFromEnvironment(), false), scratch(1024, '\0') {}

ListingCollation::~ListingCollation() {
    if (locale) freelocale(locale);
}

bool ListingCollation::isOwnKey(std::string_view name) const {
    return !locale && isAsciiText(name.data(), name.size());
}

// An ASCII name is the same on disk in every codeset served; a name that cannot be
// converted is taken as its bytes.
void ListingCollation::appendKey(std::string_view name, std::string& keys) {
    onDisk.clear();
    if (isAsciiText(name.data(), name.size()) || !toDisk.fromLine(name.data(), name.size(), onDisk))
        onDisk.assign(name.data(), name.size());
    if (!locale) {
        keys += onDisk;
        return;
    }
    std::size_t needed = strxfrm_l(&scratch[0], onDisk.c_str(), scratch.size(), locale);
    if (needed >= scratch.size()) {
        scratch.assign(needed + 1, '\0');
        needed = strxfrm_l(&scratch[0], onDisk.c_str(), scratch.size(), locale);
    }
    keys.append(scratch, 0, needed);
}

// A radix sort, one byte of the heads at a time from the last: a few passes over the
// entries instead of n log n comparisons. A byte alike in every head takes no pass.
void sortByHeads(std::vector<ListedHead>& entries) {
    constexpr int bytes = 8;
    const auto byteOf = [](const ListedHead& e, int k) {  // k = 0: the head's last byte
        return k < 4 ? (e.low >> (8 * k)) & 0xFF : (e.high >> (8 * (k - 4))) & 0xFF;
    };
    std::vector<std::array<std::size_t, 256>> counts(bytes);
    for (auto& count : counts) count.fill(0);
    for (const ListedHead& e : entries)
        for (int k = 0; k < bytes; ++k) ++counts[k][byteOf(e, k)];
    std::vector<ListedHead> other;
    for (int k = 0; k < bytes; ++k) {
        std::array<std::size_t, 256>& count = counts[k];
        if (std::find(count.begin(), count.end(), entries.size()) != count.end()) continue;
        if (other.empty()) other.resize(entries.size());
        std::size_t start = 0;
        for (std::size_t& c : count) start += std::exchange(c, start);
        for (const ListedHead& e : entries) other[count[byteOf(e, k)]++] = e;
        entries.swap(other);
    }
}

void sortAsListed(std::vector<std::string>& names) {
    std::vector<uint32_t> order = orderAsListed(
        static_cast<uint32_t>(names.size()), [&](uint32_t i) { return withoutMark(names[i]); },
        [&](uint32_t a, uint32_t b) { return names[a] < names[b]; });
    arrangeInOrder(names.data(), order);
}

}  // namespace platform
