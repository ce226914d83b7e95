/*
 * Answers find requests from a list in memory. findFirst records the request, keeps the last part
 * of the specification as the pattern and lets advance look for the first match; findNext resumes
 * from the position stored for its handle. Names and attributes are judged by the platform's own
 * matching functions, while the directory part is recorded but has no effect on the result.
 */
#include "tests/search/fake_find_layer.h"

#include <cstring>

#include "common/char_class.h"
#include "platform/files/entry_attributes.h"
#include "platform/files/os2_pattern.h"

namespace {

// Steps by whole characters, so that a trail byte 0x5C does not split the name: 95 5C 5C 78 gives
// "x", cut after the second 5C.
std::string lastPart(const std::string& spec) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < spec.size();) {
        const bool lead =
            isSjisLeadByte(static_cast<unsigned char>(spec[i])) && i + 1 < spec.size();
        if (!lead && spec[i] == '\\') start = i + 1;  // no drives: a colon is in a name
        i += lead ? 2 : 1;
    }
    return spec.substr(start);
}

}  // namespace

APIRET FakeFindLayer::advance(Search& search, FILEFINDBUF4* buffer) {
    while (search.next < entries.size()) {
        // The position moves on before the tests, so the next call starts after the entry
        // returned.
        const Entry& entry = entries[search.next++];
        if (!platform::os2NameMatches(search.pattern.data(), search.pattern.size(),
                                      entry.name.data(), entry.name.size(),
                                      platform::NameCharset::shiftJis))
            continue;
        if (!platform::attributesSelected(entry.attributes, search.attributes)) continue;
        // Clearing the record also supplies the zero byte after the name.
        std::memset(buffer, 0, sizeof *buffer);
        buffer->attrFile = entry.attributes;
        buffer->cchName = static_cast<UCHAR>(entry.name.size());
        std::memcpy(buffer->achName, entry.name.data(), entry.name.size());
        return NO_ERROR;
    }
    return ERROR_NO_MORE_FILES;
}

APIRET FakeFindLayer::findFirst(const char* fileSpec, HDIR* handle, ULONG attributes,
                                FILEFINDBUF4* buffer, ULONG* count, ULONG) {
    // Recorded before matching, so a search that finds nothing still leaves its trace.
    specs.push_back(fileSpec);
    masks.push_back(attributes);
    codePageDuringFind = codePage;
    Search search{lastPart(fileSpec), attributes, 0};
    if (advance(search, buffer) != NO_ERROR) {
        *count = 0;
        return ERROR_NO_MORE_FILES;
    }
    // Finished searches stay in the vector, so handle - 2 remains a valid index and no handle is
    // given out twice.
    searches.push_back(search);
    *handle = static_cast<HDIR>(searches.size() + 1);
    openHandles.insert(*handle);
    *count = 1;
    return NO_ERROR;
}

APIRET FakeFindLayer::findNext(HDIR handle, FILEFINDBUF4* buffer, ULONG* count) {
    if (!openHandles.count(handle)) return ERROR_INVALID_HANDLE;
    const APIRET rc = advance(searches[handle - 2], buffer);
    *count = rc == NO_ERROR ? 1 : 0;
    return rc;
}

APIRET FakeFindLayer::findClose(HDIR handle) {
    return openHandles.erase(handle) ? NO_ERROR : ERROR_INVALID_HANDLE;
}

APIRET FakeFindLayer::queryCp(ULONG, ULONG* codePages, ULONG* returnedSize) {
    if (queryFails) return ERROR_INVALID_PARAMETER;
    codePages[0] = codePage;
    *returnedSize = sizeof(ULONG);
    return NO_ERROR;
}

APIRET FakeFindLayer::setProcessCp(ULONG newCodePage) {
    // A refused request is recorded too, but leaves the code page as it was.
    codePagesSet.push_back(newCodePage);
    if (newCodePage == 0) return ERROR_INVALID_CODE_PAGE;
    codePage = newCodePage;
    return NO_ERROR;
}
