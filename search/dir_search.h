#pragma once

#include <cstdint>

#include "platform/files/os2_find.h"

// One directory search, scoped: the constructor turns a typed pattern into a file
// specification and finds the first entry under code page 932; the destructor closes the
// search and puts the previous code page back.
class DirSearch {
  public:
    static constexpr int specSize = 260;  // 259 bytes of text and the terminator
    static constexpr ULONG findBufferSize = sizeof(FILEFINDBUF4);

    DirSearch(const char* spec, ULONG attributes, const char* secondName = nullptr);
    ~DirSearch();
    DirSearch(const DirSearch&) = delete;
    DirSearch& operator=(const DirSearch&) = delete;

    // Builds the file specification and asks for the first entry; the result is also in rc.
    int32_t first(const char* spec, ULONG attributes, const char* secondName);

    // Appends src at dst, `/` written as `\`; returns the first byte of the last
    // character appended; throws an int when the text does not fit.
    static int appendPath(char*& dst, int& room, const char* src);

    static ULONG queryProcessCp();

    HDIR handle;
    FILEFINDBUF4 findBuffer;
    ULONG count;
    int32_t rc;  // 0: findBuffer holds an entry; -1: the file specification did not fit
    ULONG savedCp;
};
