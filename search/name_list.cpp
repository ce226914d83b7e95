#include "search/name_list.h"

#include <cstring>

#include "common/char_class.h"
#include "common/heap.h"
#include "platform/files/home_directory.h"
#include "search/dir_search.h"

namespace {

constexpr ULONG searchAttributes =
    FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY | FILE_ARCHIVED;

// A colon separates nothing: there are no drives, and names may hold one.
bool isSeparator(char c) {
    return c == '\\' || c == '/';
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

// HOME as searched, without the separators that may end it: its length, and where its
// own name starts (both 0 for the root, which has no name).
struct HomePath {
    int length = 0;
    int nameStart = 0;
};

HomePath trimmedHome(const char* home) {
    HomePath path;
    int separatorEnd = 0;
    for (int at = 0; home[at] != 0;) {
        const int unit = sjisCharLength(home + at);
        if (unit == 1 && isSeparator(home[at])) {
            separatorEnd = at + 1;
        } else {
            path.nameStart = separatorEnd;
            path.length = at + unit;
        }
        at += unit;
    }
    return path;
}

// The search matched without regard to case; HOME is the entry of exactly its name.
bool isNamed(const char* name, int length, const char* wanted, int wantedLength) {
    return length == wantedLength && std::memcmp(name, wanted, length) == 0;
}

}  // namespace

int directoryPartLength(const char* pattern) {
    return shapeOf(pattern).prefixLength;
}

NameList::~NameList() {
    discardItems();
}

namespace {

constexpr std::size_t itemBlockSize = 64 * 1024;
constexpr std::size_t blockHeader = alignof(std::max_align_t);  // the link to the block before

std::size_t alignedForItem(std::size_t size) {
    return (size + alignof(NameItem) - 1) & ~(alignof(NameItem) - 1);
}

}  // namespace

// Room for an item of size bytes at the end of the newest block, or in a new one (an item
// larger than a block has one of its own); null when no block can be had.
NameItem* NameList::newItem(std::size_t size) {
    size = alignedForItem(size);
    if (blocks == nullptr || blockUsed + size > blockSize) {
        const std::size_t wanted = blockHeader + (size > itemBlockSize ? size : itemBlockSize);
        auto* block = static_cast<char*>(heapAllocate(wanted));
        if (!block) return nullptr;
        *reinterpret_cast<char**>(block) = blocks;
        blocks = block;
        blockUsed = blockHeader;
        blockSize = wanted;
    }
    auto* item = reinterpret_cast<NameItem*>(blocks + blockUsed);
    blockUsed += size;
    return item;
}

// Stores one item; false when a block cannot be had, the list staying as it was.
bool NameList::append(const char* prefix, int prefixLength, const char* name, int nameLength,
                      uint32_t attributes) {
    auto* item = newItem(sizeof(NameItem) + prefixLength + nameLength + 1);
    if (!item) return false;
    item->attributes = attributes;
    std::memcpy(item->text(), prefix, prefixLength);
    std::memcpy(item->text() + prefixLength, name, nameLength);
    item->text()[prefixLength + nameLength] = '\0';
    auto* grown = static_cast<NameItem**>(heapResize(items, (count + 2) * sizeof(NameItem*)));
    if (!grown) return false;  // the item's room goes with the blocks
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

    // Without a separator, a leading ~ stands for HOME itself: it is searched by its own
    // name in its parent, and that entry alone is the match, named ~. (A sibling whose
    // name only begins with HOME's is no home of anyone's.)
    const char* searched = pattern;
    const char* homeName = nullptr;
    int homeNameLength = 0;
    char home[DirSearch::specSize];
    if (pattern[0] == '~' && shape.prefixLength == 0 &&
        platform::homeForSearch(home, sizeof home) == platform::HomeState::found) {
        const HomePath path = trimmedHome(home);
        const std::size_t rest = std::strlen(pattern + 1);
        if (path.length == 0 || path.length + rest >= sizeof home) return;
        std::memcpy(home + path.length, pattern + 1, rest + 1);
        searched = home;
        homeName = searchedName = home + path.nameStart;
        homeNameLength = path.length - path.nameStart;
    }
    const bool dotsAllowed = *searchedName == '.';

    DirSearch search(searched, searchAttributes, nullptr);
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
        const bool added =
            homeName ? !isNamed(name, nameLength, homeName, homeNameLength) ||
                           append("~", 1, "", 0, entry.attrFile)
                     : append(pattern, shape.prefixLength, name, nameLength, entry.attrFile);
        if (!added) {
            // A list missing some names would complete as if the rest did not exist.
            discardItems();
            return;
        }
    }
    if (count == 0) discardItems();
}

void NameList::discardItems() {
    while (blocks) {
        char* before = *reinterpret_cast<char**>(blocks);
        heapRelease(blocks);
        blocks = before;
    }
    blockUsed = blockSize = 0;
    heapRelease(items);
    items = nullptr;
    count = 0;
}
