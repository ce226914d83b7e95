/*
 * Answers find requests from a table that maps each handle to its open directory search. A first
 * find opens a search, fetches its first match and only then enters it in the table; later finds
 * advance it by handle until a close removes it. The code page kept beside the table is read by
 * each search as it opens.
 */
#include <map>
#include <memory>
#include <new>

#include "platform/files/find_layer.h"
#include "platform/files/open_search.h"
#include "platform/files/process_code_page.h"

namespace platform {

namespace {

// The find operations over the file system: a table of open searches by handle, and the
// process code page in which names cross the interface.
class FileSystemFindLayer : public FindLayer {
  public:
    APIRET findFirst(const char* fileSpec, HDIR* handle, ULONG attributes, FILEFINDBUF4* buffer,
                     ULONG* count, ULONG infoLevel) override;
    APIRET findNext(HDIR handle, FILEFINDBUF4* buffer, ULONG* count) override;
    APIRET findClose(HDIR handle) override;
    APIRET queryCp(ULONG listSize, ULONG* codePages, ULONG* returnedSize) override;
    APIRET setProcessCp(ULONG codePage) override;

  private:
    HDIR freeHandle();
    APIRET startSearch(const char* fileSpec, HDIR* handle, ULONG attributes, FILEFINDBUF4* buffer,
                       ULONG* count, ULONG infoLevel);
    APIRET continueSearch(HDIR handle, FILEFINDBUF4* buffer, ULONG* count);

    ProcessCodePage codePage;
    std::map<HDIR, std::unique_ptr<OpenSearch>> searches;
    HDIR lastHandle = HDIR_SYSTEM;
};

HDIR FileSystemFindLayer::freeHandle() {
    do {
        ++lastHandle;
        // Past the top of the range, or on a reserved value, numbering starts again at HDIR_SYSTEM
        // + 1. Counting on from the last handle, not from the lowest free one, keeps a closed
        // handle from being given out again at once.
        if (lastHandle == HDIR_CREATE || lastHandle <= HDIR_SYSTEM) lastHandle = HDIR_SYSTEM + 1;
    } while (searches.count(lastHandle));
    return lastHandle;
}

// The find operations report a lack of memory by their result, never by an exception.
APIRET FileSystemFindLayer::findFirst(const char* fileSpec, HDIR* handle, ULONG attributes,
                                      FILEFINDBUF4* buffer, ULONG* count, ULONG infoLevel) {
    try {
        return startSearch(fileSpec, handle, attributes, buffer, count, infoLevel);
    } catch (const std::bad_alloc&) {
        *count = 0;
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

APIRET FileSystemFindLayer::findNext(HDIR handle, FILEFINDBUF4* buffer, ULONG* count) {
    try {
        return continueSearch(handle, buffer, count);
    } catch (const std::bad_alloc&) {
        *count = 0;
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

APIRET FileSystemFindLayer::startSearch(const char* fileSpec, HDIR* handle, ULONG attributes,
                                        FILEFINDBUF4* buffer, ULONG* count, ULONG infoLevel) {
    if (infoLevel != FIL_STANDARD && infoLevel != FIL_QUERYEASIZE && infoLevel != FIL_NAMES)
        return ERROR_INVALID_LEVEL;
    // HDIR_SYSTEM is accepted even with no search under it; another explicit handle must already
    // be in the table.
    if (*handle != HDIR_CREATE && *handle != HDIR_SYSTEM && !searches.count(*handle))
        return ERROR_INVALID_HANDLE;
    // This comes before the new search is opened, so if that fails the old search is gone as well
    // and findNext on the handle gives ERROR_INVALID_HANDLE.
    if (*handle != HDIR_CREATE) searches.erase(*handle);  // a handle in use starts over
    std::unique_ptr<OpenSearch> search;
    *count = 0;
    APIRET rc = OpenSearch::open(fileSpec, attributes, infoLevel == FIL_NAMES, codePage, search);
    // The first match is fetched before a handle is assigned: when nothing matches, *handle stays
    // as it was, the local pointer closes the directory, and the caller has nothing to close.
    if (rc == NO_ERROR) rc = search->next(*buffer);
    if (rc != NO_ERROR) return rc;
    const HDIR assigned = *handle == HDIR_CREATE ? freeHandle() : *handle;
    searches[assigned] = std::move(search);
    *handle = assigned;
    *count = 1;
    return NO_ERROR;
}

APIRET FileSystemFindLayer::continueSearch(HDIR handle, FILEFINDBUF4* buffer, ULONG* count) {
    const auto found = searches.find(handle);
    if (found == searches.end()) return ERROR_INVALID_HANDLE;
    // A search that has run out stays in the table, holding its directory open, until findClose or
    // a new findFirst on its handle.
    const APIRET rc = found->second->next(*buffer);
    *count = rc == NO_ERROR ? 1 : 0;
    return rc;
}

APIRET FileSystemFindLayer::findClose(HDIR handle) {
    return searches.erase(handle) ? NO_ERROR : ERROR_INVALID_HANDLE;
}

APIRET FileSystemFindLayer::queryCp(ULONG listSize, ULONG* codePages, ULONG* returnedSize) {
    const ULONG list[] = {codePage.current(), 932, 1208};
    // listSize is in bytes. A short list is cut, not refused: room for two gives the current code
    // page and 932.
    const ULONG room = listSize / sizeof(ULONG);
    if (room == 0) return ERROR_CPLIST_TOO_SMALL;
    ULONG n = 0;
    for (; n < room && n < sizeof list / sizeof list[0]; ++n) codePages[n] = list[n];
    *returnedSize = n * sizeof(ULONG);
    return NO_ERROR;
}

APIRET FileSystemFindLayer::setProcessCp(ULONG newCodePage) {
    // An open search keeps the charset and converters it was built with, so a change reaches only
    // searches started afterwards.
    return codePage.set(newCodePage) ? NO_ERROR : ERROR_INVALID_CODE_PAGE;
}

}  // namespace

std::unique_ptr<FindLayer> makeFileSystemFindLayer() {
    return std::make_unique<FileSystemFindLayer>();
}

FindLayer& fileSystemFindLayer() {
    // Built at the first call and shared by every caller from then on, open searches and code page
    // included.
    static FileSystemFindLayer layer;
    return layer;
}

}  // namespace platform
