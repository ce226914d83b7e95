#pragma once

#include <memory>
#include <string>

#include "platform/encoding/iconv_handle.h"
#include "platform/encoding/line_codec.h"
#include "platform/files/os2_find.h"
#include "platform/files/os2_pattern.h"
#include "platform/files/process_code_page.h"
#include "platform/files/write_access.h"

namespace platform {

// An open directory read in blocks that grow for a big one: it costs a few system calls
// rather than one per few hundred entries. Closed with the object.
class DirectoryStream {
  public:
    explicit DirectoryStream(int descriptor);
    ~DirectoryStream();
    DirectoryStream(const DirectoryStream&) = delete;
    DirectoryStream& operator=(const DirectoryStream&) = delete;

    bool hasBlock() const { return block != nullptr; }  // false when memory ran out
    int descriptor() const { return fd; }
    // Null at the end (or on a read error); the entry's d_type in type.
    const char* nextName(unsigned char& type);

  private:
    int fd;
    void growAfter(long read);

    std::unique_ptr<char[]> block;
    long size;
    long filled = 0;
    long offset = 0;
};

// File names between the disk's encoding and the process code page, both ways.
class NameCrossing {
  public:
    explicit NameCrossing(const ProcessCodePage& codePage);
    bool fromDisk(const char* name, std::size_t length, std::string& out) const;
    bool toDisk(const char* name, std::size_t length, std::string& out) const;

  private:
    std::unique_ptr<LineCodec> codec;  // into Shift_JIS
    IconvHandle intoCodePage, intoDisk;
};

// One directory search: the directory being read, the name pattern and the attribute
// mask, and the conversions between the disk's names and the process code page.
class OpenSearch {
  public:
    // Opens the search for a file specification in the process code page; on failure
    // search stays null and the result is the OS/2 error.
    // With namesOnly the records are those of FIL_NAMES.
    static APIRET open(const char* fileSpec, ULONG attributes, bool namesOnly,
                       const ProcessCodePage& codePage, std::unique_ptr<OpenSearch>& search);

    // 0 and the next entry that matches, or ERROR_NO_MORE_FILES; ERROR_INTERRUPT when a
    // signal that ends the line waits.
    APIRET next(FILEFINDBUF4& buffer);

  private:
    OpenSearch(int directoryFd, std::string pattern, ULONG attributes, bool namesOnly,
               const ProcessCodePage& codePage);
    bool describe(const char* diskName, unsigned char type, const std::string& name,
                  FILEFINDBUF4& buffer);
    bool nameInCodePage(const char* diskName, std::string& name);
    bool rejectedAtOnce(const char* diskName) const;

    DirectoryStream directory;
    WriteAccess writeAccess;
    std::string pattern;
    ULONG attributes;
    bool namesOnly;
    NameCharset charset;
    int firstLetter;  // the pattern's first character when it is plain ASCII, upper case; or -1
    bool converted;
    NameCrossing names;
    std::string roundTrip;  // scratch, kept to spare an allocation per entry
};

}  // namespace platform
