#pragma once

#include <locale.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/encoding/iconv_handle.h"
#include "platform/encoding/line_codec.h"

namespace platform {

// The order ls gives file names: the collation of the locale (LC_ALL, LC_COLLATE, LANG)
// applied to the names as they are on disk, in the locale's codeset. The C and POSIX
// locales, and a locale that cannot be had, order by bytes.
class ListingCollation {
  public:
    ListingCollation();
    ~ListingCollation();
    ListingCollation(const ListingCollation&) = delete;
    ListingCollation& operator=(const ListingCollation&) = delete;

    // Whether a name orders as its own Shift_JIS bytes (ASCII by bytes): then it needs no key.
    bool isOwnKey(std::string_view name) const;
    // Appends the bytes whose order is the collation's order of a Shift_JIS name.
    void appendKey(std::string_view name, std::string& keys);

  private:
    locale_t locale;
    LineCodec toDisk;
    std::string onDisk;
    std::string scratch;
};

// A name's place in a listing's sort: the first eight bytes of its key, big-endian, zeros
// past its end, and its index. The head is held in two halves so that an entry takes 12
// bytes, not the 16 a 64-bit member would pad it to.
struct ListedHead {
    uint32_t high, low;
    uint32_t index;
};
// Puts the entries in the order of their heads.
void sortByHeads(std::vector<ListedHead>& entries);

// The indices of count names in the order they are listed: nameOf(i) gives a name without a
// directory's mark, before(a, b) orders names that collate alike. Each name's key is kept
// in one block of all the keys, and a name that is its own key has none, so that listing
// many names costs little more memory than the names.
template <typename NameOf, typename Before>
std::vector<uint32_t> orderAsListed(uint32_t count, NameOf nameOf, Before before) {
    ListingCollation collation;
    std::string keys;
    std::vector<uint32_t> keyEnds;
    for (uint32_t i = 0; i < count; ++i) {
        const std::string_view name = nameOf(i);
        if (!collation.isOwnKey(name)) {
            if (keyEnds.empty()) keyEnds.assign(count, 0);
            collation.appendKey(name, keys);
        }
        if (!keyEnds.empty()) keyEnds[i] = static_cast<uint32_t>(keys.size());
    }
    // An empty span is a name that is its own key: no file name is empty.
    const auto keyOf = [&](uint32_t i) {
        if (keyEnds.empty()) return nameOf(i);
        const uint32_t start = i == 0 ? 0 : keyEnds[i - 1];
        if (start == keyEnds[i]) return nameOf(i);
        return std::string_view(keys.data() + start, keyEnds[i] - start);
    };
    // Sorted by the first eight bytes of each key, held beside the index (sortByHeads), the
    // keys themselves compared only where those are alike: most names are then put in
    // place by a few passes over the heads, not by comparisons reaching two names each.
    std::vector<ListedHead> entries(count);
    for (uint32_t i = 0; i < count; ++i) {
        const std::string_view key = keyOf(i);
        uint64_t head = 0;
        for (std::size_t k = 0; k < 8; ++k)
            head = head << 8 | (k < key.size() ? static_cast<unsigned char>(key[k]) : 0u);
        entries[i] = {static_cast<uint32_t>(head >> 32), static_cast<uint32_t>(head), i};
    }
    sortByHeads(entries);
    const auto sameHead = [](const ListedHead& a, const ListedHead& b) {
        return a.high == b.high && a.low == b.low;
    };
    for (auto run = entries.begin(); run != entries.end();) {
        auto end = run + 1;
        while (end != entries.end() && sameHead(*run, *end)) ++end;
        if (end - run > 1)
            std::sort(run, end, [&](const ListedHead& a, const ListedHead& b) {
                const int byKey = keyOf(a.index).compare(keyOf(b.index));
                return byKey != 0 ? byKey < 0 : before(a.index, b.index);
            });
        run = end;
    }
    std::vector<uint32_t> order(count);
    for (uint32_t k = 0; k < count; ++k) order[k] = entries[k].index;
    return order;
}

// Puts items in the order given, the item at i coming from order[i]; order is used up.
template <typename T>
void arrangeInOrder(T* items, std::vector<uint32_t>& order) {
    for (uint32_t k = 0; k < order.size(); ++k) {
        if (order[k] == k) continue;
        T held = std::move(items[k]);
        uint32_t j = k;
        while (order[j] != k) {
            const uint32_t from = order[j];
            items[j] = std::move(items[from]);
            order[j] = j;
            j = from;
        }
        items[j] = std::move(held);
        order[j] = j;
    }
}

// Sorts Shift_JIS file names as ls sorts them; names that collate alike by their bytes.
// A trailing slash, a directory's mark, takes no part in the order.
void sortAsListed(std::vector<std::string>& names);

}  // namespace platform
