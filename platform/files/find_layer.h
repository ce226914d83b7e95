#pragma once

#include <memory>

#include "platform/files/os2_find.h"

namespace platform {

// What the Dos* find and code-page functions dispatch to: the file system by default,
// a test's own layer while a ScopedFindLayer installs it.
class FindLayer {
  public:
    virtual ~FindLayer() = default;
    virtual APIRET findFirst(const char* fileSpec, HDIR* handle, ULONG attributes,
                             FILEFINDBUF4* buffer, ULONG* count, ULONG infoLevel) = 0;
    virtual APIRET findNext(HDIR handle, FILEFINDBUF4* buffer, ULONG* count) = 0;
    virtual APIRET findClose(HDIR handle) = 0;
    virtual APIRET queryCp(ULONG listSize, ULONG* codePages, ULONG* returnedSize) = 0;
    virtual APIRET setProcessCp(ULONG codePage) = 0;
};

FindLayer& fileSystemFindLayer();

// A separate file-system layer, its code page taken from the locale as it is now.
std::unique_ptr<FindLayer> makeFileSystemFindLayer();
FindLayer& currentFindLayer();

// Makes a layer the current one for the object's lifetime, then restores the previous.
class ScopedFindLayer {
  public:
    explicit ScopedFindLayer(FindLayer& layer);
    ~ScopedFindLayer();
    ScopedFindLayer(const ScopedFindLayer&) = delete;
    ScopedFindLayer& operator=(const ScopedFindLayer&) = delete;

  private:
    FindLayer* previous;
};

}  // namespace platform
