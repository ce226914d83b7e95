#pragma once

#include "platform/os2_errors.h"
#include "platform/os2_types.h"

// The OS/2 find and code-page operations the directory search is written against.

#pragma pack(push, 1)
struct FDATE {
    USHORT date;  // day 0-4, month 5-8, years since 1980 9-15
};
struct FTIME {
    USHORT time;  // two-seconds 0-4, minutes 5-10, hours 11-15
};

// One entry of find info level 2, in its packed OS/2 layout: 289 bytes.
struct FILEFINDBUF4 {
    ULONG oNextEntryOffset;
    FDATE fdateCreation;
    FTIME ftimeCreation;
    FDATE fdateLastAccess;
    FTIME ftimeLastAccess;
    FDATE fdateLastWrite;
    FTIME ftimeLastWrite;
    ULONG cbFile;
    ULONG cbFileAlloc;
    ULONG attrFile;
    ULONG cbList;
    UCHAR cchName;
    char achName[256];
};
#pragma pack(pop)

static_assert(sizeof(FILEFINDBUF4) == 289, "FILEFINDBUF4 must keep its OS/2 layout");

constexpr HDIR HDIR_CREATE = 0xFFFFFFFFu;
constexpr HDIR HDIR_SYSTEM = 1;

constexpr ULONG FIL_STANDARD = 1;
constexpr ULONG FIL_QUERYEASIZE = 2;
// This layer's own level: the record holds the name and the attribute bits but the
// read-only one; dates, sizes and FILE_READONLY stay zero. What a search for names needs,
// without a status call for every entry whose type the directory already tells.
constexpr ULONG FIL_NAMES = 0x100;

constexpr ULONG FILE_NORMAL = 0x00;
constexpr ULONG FILE_READONLY = 0x01;
constexpr ULONG FILE_HIDDEN = 0x02;
constexpr ULONG FILE_SYSTEM = 0x04;
constexpr ULONG FILE_DIRECTORY = 0x10;
constexpr ULONG FILE_ARCHIVED = 0x20;

APIRET DosFindFirst(const char* fileSpec, HDIR* handle, ULONG attributes, void* buffer,
                    ULONG bufferSize, ULONG* count, ULONG infoLevel);
APIRET DosFindNext(HDIR handle, void* buffer, ULONG bufferSize, ULONG* count);
APIRET DosFindClose(HDIR handle);

// listSize in bytes; the first element returned is the process code page.
APIRET DosQueryCp(ULONG listSize, ULONG* codePages, ULONG* returnedSize);
APIRET DosSetProcessCp(ULONG codePage);
