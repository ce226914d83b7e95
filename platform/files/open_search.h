#pragma once

#include <dirent.h>

#include <memory>
#include <string>

#include "platform/files/name_converter.h"
#include "platform/files/os2_find.h"
#include "platform/files/os2_pattern.h"
#include "platform/files/process_code_page.h"

namespace platform {

// An open directory stream; closed with the object.
class DirectoryStream {
  public:
    explicit DirectoryStream(DIR* stream) : stream(stream) {}
    ~DirectoryStream() {
        if (stream) closedir(stream);
    }
    DirectoryStream(const DirectoryStream&) = delete;
    DirectoryStream& operator=(const DirectoryStream&) = delete;
    DIR* get() const { return stream; }

  private:
    DIR* stream;
};

// One directory search: the directory being read, the name pattern and the attribute
// mask, and the conversions between the disk's names and the process code page.
class OpenSearch {
  public:
    // Opens the search for a file specification in the process code page; on failure
    // search stays null and the result is the OS/2 error.
    static APIRET open(const char* fileSpec, ULONG attributes, const ProcessCodePage& codePage,
                       std::unique_ptr<OpenSearch>& search);

    // 0 and the next entry that matches, or ERROR_NO_MORE_FILES.
    APIRET next(FILEFINDBUF4& buffer);

  private:
    OpenSearch(DIR* stream, std::string pattern, ULONG attributes, const ProcessCodePage& codePage);
    bool nameInCodePage(const char* diskName, std::string& name);

    DirectoryStream directory;
    std::string pattern;
    ULONG attributes;
    NameCharset charset;
    bool converted;
    NameConverter toCodePage;
    NameConverter toDisk;
    std::string roundTrip;  // scratch, kept to spare an allocation per entry
};

}  // namespace platform
