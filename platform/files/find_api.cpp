/*
 * Forwards each OS/2-style find or code-page call to the layer current at that moment, after
 * checking the pointers, count and buffer size where there are any. A handle therefore goes to
 * whichever layer is installed when it is used, not to the one that issued it.
 */
#include "platform/files/find_layer.h"

namespace platform {

namespace {
FindLayer* installedLayer = nullptr;  // null: the file system
}

FindLayer& currentFindLayer() {
    return installedLayer ? *installedLayer : fileSystemFindLayer();
}

// The layer is held by address, so it must outlive this object. Scopes must end in reverse order:
// ending the outer one first would let the inner one reinstall the outer's layer.
ScopedFindLayer::ScopedFindLayer(FindLayer& layer) : previous(installedLayer) {
    installedLayer = &layer;
}

ScopedFindLayer::~ScopedFindLayer() {
    installedLayer = previous;
}

}  // namespace platform

APIRET DosFindFirst(const char* fileSpec, HDIR* handle, ULONG attributes, void* buffer,
                    ULONG bufferSize, ULONG* count, ULONG infoLevel) {
    if (!fileSpec || !handle || !buffer || !count || *count == 0) return ERROR_INVALID_PARAMETER;
    // A buffer of 288 bytes fails here; 289 holds one whole record.
    if (bufferSize < sizeof(FILEFINDBUF4)) return ERROR_BUFFER_OVERFLOW;
    return platform::currentFindLayer().findFirst(
        fileSpec, handle, attributes, static_cast<FILEFINDBUF4*>(buffer), count, infoLevel);
}

APIRET DosFindNext(HDIR handle, void* buffer, ULONG bufferSize, ULONG* count) {
    if (!buffer || !count || *count == 0) return ERROR_INVALID_PARAMETER;
    if (bufferSize < sizeof(FILEFINDBUF4)) return ERROR_BUFFER_OVERFLOW;
    return platform::currentFindLayer().findNext(handle, static_cast<FILEFINDBUF4*>(buffer), count);
}

APIRET DosFindClose(HDIR handle) {
    return platform::currentFindLayer().findClose(handle);
}

APIRET DosQueryCp(ULONG listSize, ULONG* codePages, ULONG* returnedSize) {
    if (!codePages || !returnedSize) return ERROR_INVALID_PARAMETER;
    return platform::currentFindLayer().queryCp(listSize, codePages, returnedSize);
}

APIRET DosSetProcessCp(ULONG codePage) {
    return platform::currentFindLayer().setProcessCp(codePage);
}
