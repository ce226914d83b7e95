/*
 * Turns a directory entry into the OS/2 attribute bits and the find record a search hands back.
 * One of two functions works out the bits, either from a full statx or mostly from the type the
 * directory gave; the search then tests them with attributesSelected, and the matching fill
 * function writes the record.
 */
#include "platform/files/entry_attributes.h"

#include <dirent.h>

#include <cstring>
#include <ctime>
#include <limits>

namespace platform {

bool entryAttributes(int directoryFd, const char* diskName, WriteAccess& access, ULONG& attributes,
                     struct statx& status) {
    constexpr unsigned wanted = STATX_BASIC_STATS | STATX_MNT_ID;
    // A dangling symbolic link is still an entry: describe the link itself.
    if (statx(directoryFd, diskName, 0, wanted, &status) != 0 &&
        statx(directoryFd, diskName, AT_SYMLINK_NOFOLLOW, wanted, &status) != 0)
        return false;
    attributes = S_ISDIR(status.stx_mode) ? FILE_DIRECTORY : FILE_ARCHIVED;
    if (access.readOnly(diskName, status)) attributes |= FILE_READONLY;
    if (diskName[0] == '.') attributes |= FILE_HIDDEN;
    return true;
}

bool entryKind(int directoryFd, const char* diskName, unsigned char type, ULONG& attributes) {
    bool directory = type == DT_DIR;
    // DT_LNK says nothing of the link's target, and some file systems give DT_UNKNOWN, so these
    // two need a status call. A dangling link falls back to the link itself and comes out as
    // FILE_ARCHIVED.
    if (type == DT_LNK || type == DT_UNKNOWN) {
        struct statx status;
        if (statx(directoryFd, diskName, 0, STATX_TYPE, &status) != 0 &&
            statx(directoryFd, diskName, AT_SYMLINK_NOFOLLOW, STATX_TYPE, &status) != 0)
            return false;
        directory = S_ISDIR(status.stx_mode);
    }
    attributes = directory ? FILE_DIRECTORY : FILE_ARCHIVED;
    if (diskName[0] == '.') attributes |= FILE_HIDDEN;
    return true;
}

bool attributesSelected(ULONG entryAttributes, ULONG mask) {
    constexpr ULONG askedFor = FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY;
    // A mask of 0x1010 gives mustHave 0x10, so only directories pass; its low byte must name them
    // too, or the next test drops them.
    const ULONG mustHave = (mask >> 8) & 0x37;
    if ((entryAttributes & askedFor & ~mask) != 0) return false;
    return (entryAttributes & mustHave) == mustHave;
}

namespace {

ULONG clampedSize(long long size) {
    if (size < 0) return 0;
    constexpr auto most = std::numeric_limits<ULONG>::max();
    return size > static_cast<long long>(most) ? most : static_cast<ULONG>(size);
}

void setStamp(FDATE& date, FTIME& time, std::time_t when) {
    std::tm local{};
    // tm_year counts from 1900, so 80 is 1980, the first year FDATE can hold. An earlier time
    // leaves the zeros of the caller's memset.
    if (!localtime_r(&when, &local) || local.tm_year < 80) return;
    // 15 March 2024 packs as 15 | 3 << 5 | 44 << 9, which is 0x586F.
    date.date =
        static_cast<USHORT>(local.tm_mday | (local.tm_mon + 1) << 5 | (local.tm_year - 80) << 9);
    // Seconds are kept in steps of two: 13:45:31 packs as 15 | 45 << 5 | 13 << 11, which is
    // 0x6DAF.
    time.time = static_cast<USHORT>(local.tm_sec / 2 | local.tm_min << 5 | local.tm_hour << 11);
}

}  // namespace

void fillFindBuffer(FILEFINDBUF4& buffer, const struct statx& status, ULONG attributes,
                    const std::string& name) {
    std::memset(&buffer, 0, sizeof buffer);
    setStamp(buffer.fdateCreation, buffer.ftimeCreation, status.stx_ctime.tv_sec);
    setStamp(buffer.fdateLastAccess, buffer.ftimeLastAccess, status.stx_atime.tv_sec);
    setStamp(buffer.fdateLastWrite, buffer.ftimeLastWrite, status.stx_mtime.tv_sec);
    buffer.cbFile = clampedSize(static_cast<long long>(status.stx_size));
    // stx_blocks counts units of 512 bytes whatever the file system's block size.
    buffer.cbFileAlloc = clampedSize(static_cast<long long>(status.stx_blocks) * 512);
    buffer.attrFile = attributes;
    buffer.cbList = 4;  // the size of an empty extended-attribute list
    // The length field is one byte; OpenSearch::next passes over names longer than 255 bytes
    // before they get here.
    buffer.cchName = static_cast<UCHAR>(name.size());
    std::memcpy(buffer.achName, name.data(), name.size());
}

void fillNameRecord(FILEFINDBUF4& buffer, ULONG attributes, const std::string& name) {
    std::memset(&buffer, 0, sizeof buffer);
    buffer.attrFile = attributes;
    buffer.cbList = 4;
    buffer.cchName = static_cast<UCHAR>(name.size());
    std::memcpy(buffer.achName, name.data(), name.size());
}

}  // namespace platform
