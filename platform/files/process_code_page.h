#pragma once

#include <string>

#include "platform/os2_types.h"

namespace platform {

// The process code page: the encoding in which file names cross the find operations.
// Names are stored on disk in the encoding of the locale; while the code page is 932
// they are handed over in Shift_JIS.
class ProcessCodePage {
  public:
    ProcessCodePage();

    ULONG current() const { return codePage; }
    bool set(ULONG codePage);  // false for a code page this layer cannot serve

    const std::string& fileSystemEncoding() const { return fsEncoding; }
    const char* nameEncoding() const;  // iconv name of the current code page
    bool namesAreConverted() const;    // the current code page differs from the disk's

    static const char* encodingOf(ULONG codePage);  // null when unknown

  private:
    std::string fsEncoding;
    ULONG codePage;
};

// The codeset of the locale named by LC_ALL, LC_CTYPE or LANG, as an iconv name: the
// terminal's codeset (platform/encoding/codeset.h).
std::string localeCodeset();

}  // namespace platform
