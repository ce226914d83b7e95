#include "search/name_list.h"

#include <cstring>

#include "common/char_class.h"
#include "common/heap.h"
#include "platform/files/home_directory.h"
#include "search/dir_search.h"

namespace {

constexpr ULONG searchAttributes =
    FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY | FILE_ARCHIVED;

bool isSeparator(char c) {
    return c == '\\' || c == '/' || c == ':';
}

// What the scan of a pattern tells, a double-byte character counting as one.
struct PatternShape {
    int prefixLength = 0;  // up to and including the last separator
    bool hasWildcard = false;
    bool endsInSeparator = false;
};

PatternShape shapeOf(const char* pattern) {
    PatternShape shape;
    for (const char* p = pattern; *p;) {
        const bool lead = sjisCharLength(p) == 2;
        shape.endsInSeparator = !lead && isSeparator(*p);
        if (shape.endsInSeparator) shape.prefixLength = static_cast<int>(p - pattern) + 1;
        if (!lead && (*p == '?' || *p == '*')) shape.hasWildcard = true;
        p += lead ? 2 : 1;
    }
    return shape;
}

}  // namespace

NameList::~NameList() {
    discardItems();
}

// Stores one item; false when a block cannot be had, the list staying as it was.
bool NameList::append(const char* prefix, int prefixLength, const char* name, int nameLength,
                      uint32_t attributes) {
    auto* item =
        static_cast<NameItem*>(heapAllocate(sizeof(NameItem) + prefixLength + nameLength + 1));
    if (!item) return false;
    item->attributes = attributes;
    std::memcpy(item->text(), prefix, prefixLength);
    std::memcpy(item->text() + prefixLength, name, nameLength);
    item->text()[prefixLength + nameLength] = '\0';
    auto* grown = static_cast<NameItem**>(heapResize(items, (count + 2) * sizeof(NameItem*)));
    if (!grown) {
        heapRelease(item);
        return false;
    }
    items = grown;
    items[count++] = item;
    items[count] = nullptr;
    return true;
}

void NameList::expandWildcard(const char* pattern) {
    const PatternShape shape = shapeOf(pattern);
    if (!shape.hasWildcard || shape.endsInSeparator) return;
    // The part of the searched file specification after its last separator.
    const char* searchedName = pattern + shape.prefixLength;

    // Without a separator, a leading ~ stands for HOME itself: the entries found are
    // then named in HOME's parent, and each keeps the ~ in place of HOME's own name.
    const char* prefix = pattern;
    int prefixLength = shape.prefixLength;
    const char* homeBase = "";
    int nameSkip = 0;
    char home[DirSearch::specSize];
    if (pattern[0] == '~' && shape.prefixLength == 0 &&
        platform::homeForSearch(home, sizeof home) == platform::HomeState::found) {
        prefix = "~";
        prefixLength = 1;
        homeBase = home + shapeOf(home).prefixLength;  // HOME's own name
        nameSkip = static_cast<int>(std::strlen(homeBase));
        searchedName = nameSkip > 0 ? homeBase : pattern + 1;
    }
    const bool dotsAllowed = *searchedName == '.';

    DirSearch search(pattern, searchAttributes, nullptr);
    if (search.rc != 0) return;
    items = static_cast<NameItem**>(heapAllocate(sizeof(NameItem*)));
    if (!items) return;
    items[0] = nullptr;
    for (; search.rc == 0;
         search.rc = static_cast<int32_t>(DosFindNext(search.handle, &search.findBuffer,
                                                      DirSearch::findBufferSize, &search.count))) {
        const FILEFINDBUF4& entry = search.findBuffer;
        const char* name = entry.achName;
        int nameLength = entry.cchName;
        if (name[0] == '.' && (!dotsAllowed || (nameLength == 1))) continue;
        // The search matched HOME's own name without regard to case; only the entries
        // that begin with it exactly are named by what follows the ~.
        if (nameLength < nameSkip || std::memcmp(name, homeBase, nameSkip) != 0) continue;
        if (!append(prefix, prefixLength, name + nameSkip, nameLength - nameSkip, entry.attrFile)) {
            // A list missing some names would complete as if the rest did not exist.
            discardItems();
            return;
        }
    }
    if (count == 0) discardItems();
}

void NameList::discardItems() {
    for (int i = 0; i < count; ++i) heapRelease(items[i]);
    heapRelease(items);
    items = nullptr;
    count = 0;
}
