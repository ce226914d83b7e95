#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/files/os2_find.h"
#include "platform/files/write_access.h"

namespace platform {

// The OS/2 attribute bits of a directory entry: a directory (through symbolic links) is
// FILE_DIRECTORY, anything else FILE_ARCHIVED; FILE_READONLY when the user cannot write
// it (as access decides it), FILE_HIDDEN when its name begins with a dot. False when the
// entry is gone. One statx per entry gives the status the record is filled from.
bool entryAttributes(int directoryFd, const char* diskName, WriteAccess& access, ULONG& attributes,
                     struct statx& status);

// The attribute bits without FILE_READONLY, for FIL_NAMES: the type the directory gave
// (a dirent d_type) where it tells; a status call only for links and unknown types.
bool entryKind(int directoryFd, const char* diskName, unsigned char type, ULONG& attributes);

// OS/2 selection: hidden, system and directory entries only when the mask names them;
// the bits of the second byte must all be present.
bool attributesSelected(ULONG entryAttributes, ULONG mask);

// The record as find level 2 returns it; name in the process code page.
void fillFindBuffer(FILEFINDBUF4& buffer, const struct statx& status, ULONG attributes,
                    const std::string& name);
// The record as FIL_NAMES returns it.
void fillNameRecord(FILEFINDBUF4& buffer, ULONG attributes, const std::string& name);

}  // namespace platform
