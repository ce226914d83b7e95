#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/files/find_layer.h"

// A find layer of given entries, in the given order and with the given attribute words,
// matched against the file specification's last part as the file system layer matches. It
// records every file specification asked for and the code pages set.
class FakeFindLayer : public platform::FindLayer {
  public:
    struct Entry {
        std::string name;
        ULONG attributes;
    };

    explicit FakeFindLayer(std::vector<Entry> entries = {}) : entries(std::move(entries)) {}

    APIRET findFirst(const char* fileSpec, HDIR* handle, ULONG attributes, FILEFINDBUF4* buffer,
                     ULONG* count, ULONG infoLevel) override;
    APIRET findNext(HDIR handle, FILEFINDBUF4* buffer, ULONG* count) override;
    APIRET findClose(HDIR handle) override;
    APIRET queryCp(ULONG listSize, ULONG* codePages, ULONG* returnedSize) override;
    APIRET setProcessCp(ULONG codePage) override;

    std::vector<Entry> entries;
    std::vector<std::string> specs;   // every file specification given to findFirst
    std::vector<ULONG> masks;         // and its attribute mask
    std::vector<ULONG> codePagesSet;  // every code page request
    std::set<HDIR> openHandles;
    ULONG codePage = 1208;
    bool queryFails = false;
    ULONG codePageDuringFind = 0;

  private:
    struct Search {
        std::string pattern;
        ULONG attributes;
        std::size_t next;
    };
    APIRET advance(Search& search, FILEFINDBUF4* buffer);
    std::vector<Search> searches;  // index + 2 is the handle
};
