#include "search/dir_search.h"

#include "common/char_class.h"
#include "platform/files/home_directory.h"

DirSearch::DirSearch(const char* spec, ULONG attributes, const char* secondName)
    : handle(HDIR_CREATE), findBuffer(), count(1), rc(0), savedCp(queryProcessCp()) {
    DosSetProcessCp(932);
    first(spec, attributes, secondName);
}

DirSearch::~DirSearch() {
    // Both unconditional: closing a handle never assigned fails harmlessly, and a saved
    // code page of 0 leaves the process on 932.
    DosFindClose(handle);
    DosSetProcessCp(savedCp);
}

ULONG DirSearch::queryProcessCp() {
    ULONG list[8];
    ULONG returned = 0;
    if (DosQueryCp(sizeof list, list, &returned) != NO_ERROR || returned < sizeof(ULONG)) return 0;
    return list[0];
}

int DirSearch::appendPath(char*& dst, int& room, const char* src) {
    int last = 0;
    for (const char* s = src; *s; ++s) {
        // A trail byte can be 0x5C, the code of a backslash, so it is copied unexamined and last
        // keeps the lead byte.
        const bool lead = sjisCharLength(s) == 2;
        last = static_cast<signed char>(*s == '/' ? '\\' : *s);
        *dst++ = *s == '/' ? '\\' : *s;
        // One place stays for the terminator: from 260, the 259th byte leaves 1 and the 260th
        // throws.
        if (--room == 0) throw lead ? -2 : -1;
        if (lead) {
            *dst++ = *++s;
            if (--room == 0) throw -1;
        }
    }
    *dst = '\0';
    return last;
}

int32_t DirSearch::first(const char* spec, ULONG attributes, const char* secondName) {
    char fileSpec[specSize];
    char* dst = fileSpec;
    int room = specSize;
    try {
        int last;
        char home[specSize];
        const platform::HomeState homeState = spec[0] == '~'
                                                  ? platform::homeForSearch(home, sizeof home)
                                                  : platform::HomeState::unset;
        if (homeState == platform::HomeState::unusable) throw -1;  // it cannot be searched
        if (homeState == platform::HomeState::found) {
            appendPath(dst, room, home);
            last = appendPath(dst, room, spec + 1);
        } else {
            last = appendPath(dst, room, spec);
        }
        if (secondName) {
            if (last != '\\' && last != ':' && room > 1) {
                *dst++ = '\\';
                --room;
            }
            for (const char* s = secondName; *s && room > 1; ++s, --room) *dst++ = *s;
        }
        *dst = '\0';
    } catch (...) {
        rc = -1;
        return rc;
    }
    // Only the name and the attribute bits are read: the level that gives just those spares
    // a status call for each entry of a large directory.
    rc = static_cast<int32_t>(DosFindFirst(fileSpec, &handle, attributes, &findBuffer,
                                           findBufferSize, &count, FIL_NAMES));
    return rc;
}
