#pragma once

#include <cstddef>
#include <cstdint>

// One matched entry: the attribute word, then the zero-terminated text (the pattern's
// directory part as typed, then the entry's name). Items lie side by side in the list's
// blocks, so that a directory of many entries costs the bytes of their names, not a heap
// block each.
struct NameItem {
    uint32_t attributes;

    char* text() { return reinterpret_cast<char*>(this + 1); }
    const char* text() const { return reinterpret_cast<const char*>(this + 1); }
};

// Bytes of a pattern's directory part, up to and including its last separator: the part
// every item's text begins with.
int directoryPartLength(const char* pattern);

// The entries that match a wildcard pattern, in the order the file system gave them.
// count > 0 exactly when items is non-null; items[count] is null. When a block for an
// entry cannot be had the list is empty: it holds every match or none.
class NameList {
  public:
    explicit NameList(const char* pattern) : items(nullptr), count(0) { expandWildcard(pattern); }
    ~NameList();
    NameList(const NameList&) = delete;
    NameList& operator=(const NameList&) = delete;

    NameItem** items;
    int32_t count;

  private:
    void expandWildcard(const char* pattern);
    bool append(const char* prefix, int prefixLength, const char* name, int nameLength,
                uint32_t attributes);
    NameItem* newItem(std::size_t size);
    void discardItems();  // back to the empty list

    // The blocks the items lie in, the newest first: each begins with the one before it.
    char* blocks = nullptr;
    std::size_t blockUsed = 0;
    std::size_t blockSize = 0;
};
