#include "platform/files/open_search.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>
#include <new>

#include "common/char_class.h"
#include "platform/files/entry_attributes.h"
#include "platform/terminal/signal_capture.h"

namespace platform {

namespace {

// A directory is first read in a small block, which most directories fit in whole; one
// that fills it is read on in large blocks, a few system calls for many thousand entries.
// A read fills the block when the next entry would not fit: it left less room than the
// longest entry takes.
constexpr long firstBlockSize = 32 << 10;
constexpr long largeBlockSize = 1 << 20;
constexpr long longestEntry = (offsetof(dirent64, d_name) + NAME_MAX + 1 + 7) / 8 * 8;

NameCharset charsetOf(ULONG codePage) {
    return (codePage == 932 || codePage == 943) ? NameCharset::shiftJis : NameCharset::singleByte;
}

// The file specification split at its last separator, `\` and `/` both counting; the
// directory part comes back with `/` separators, the pattern part as it was.
void splitSpec(const char* spec, NameCharset charset, std::string& directory,
               std::string& pattern) {
    const std::size_t length = std::strlen(spec);
    std::string dir;
    std::size_t patternStart = 0;
    for (std::size_t i = 0; i < length;) {
        const std::size_t width =
            charset == NameCharset::shiftJis ? sjisCharLength(spec + i, length - i) : 1;
        if (width == 1 && (spec[i] == '\\' || spec[i] == '/')) {
            dir.append(spec + patternStart, i - patternStart);
            dir += '/';
            patternStart = i + 1;
        }
        i += width;
    }
    directory = dir.empty() ? std::string(".") : dir;
    pattern.assign(spec + patternStart, length - patternStart);
}

int firstLetterOf(const std::string& pattern) {
    if (pattern.empty()) return -1;
    const auto first = static_cast<unsigned char>(pattern[0]);
    if (first >= 0x80 || first == '*' || first == '?') return -1;
    return foldedByte(first);
}

APIRET openError(int error) {
    switch (error) {
        case EACCES:
            return ERROR_ACCESS_DENIED;
        case EMFILE:
        case ENFILE:
            return ERROR_TOO_MANY_OPEN_FILES;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        case ENAMETOOLONG:
            return ERROR_FILENAME_EXCED_RANGE;
        default:
            return ERROR_PATH_NOT_FOUND;
    }
}

}  // namespace

APIRET OpenSearch::open(const char* fileSpec, ULONG attributes, bool namesOnly,
                        const ProcessCodePage& codePage, std::unique_ptr<OpenSearch>& search) {
    search.reset();
    std::string directory, pattern;
    splitSpec(fileSpec, charsetOf(codePage.current()), directory, pattern);
    if (pattern.empty()) return ERROR_NO_MORE_FILES;
    std::string diskDirectory;
    if (!NameCrossing(codePage).toDisk(directory.data(), directory.size(), diskDirectory))
        return ERROR_PATH_NOT_FOUND;
    const int fd = ::open(diskDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return openError(errno);
    // A find request reports a lack of memory by its result, as OS/2 does; it never throws.
    search.reset(new (std::nothrow)
                     OpenSearch(fd, std::move(pattern), attributes, namesOnly, codePage));
    if (!search) {
        close(fd);
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    if (!search->directory.hasBlock()) {
        search.reset();
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    return NO_ERROR;
}

DirectoryStream::DirectoryStream(int descriptor)
    : fd(descriptor), block(new (std::nothrow) char[firstBlockSize]), size(firstBlockSize) {}

// After a read that filled the first block, the rest comes in large ones; a large block
// that cannot be had leaves the small one in use. One that did not fill it is read again
// into it: the directory has likely ended there.
void DirectoryStream::growAfter(long read) {
    if (size != firstBlockSize || read <= firstBlockSize - longestEntry) return;
    std::unique_ptr<char[]> larger(new (std::nothrow) char[largeBlockSize]);
    if (!larger) return;
    block = std::move(larger);
    size = largeBlockSize;
}

DirectoryStream::~DirectoryStream() {
    close(fd);
}

const char* DirectoryStream::nextName(unsigned char& type) {
    if (offset >= filled) {
        growAfter(filled);
        do {
            filled = getdents64(fd, block.get(), size);
        } while (filled < 0 && errno == EINTR);
        offset = 0;
        if (filled <= 0) return nullptr;
    }
    const auto* entry = reinterpret_cast<const dirent64*>(block.get() + offset);
    offset += entry->d_reclen;
    type = entry->d_type;
    return entry->d_name;
}

OpenSearch::OpenSearch(int directoryFd, std::string pattern, ULONG attributes, bool namesOnly,
                       const ProcessCodePage& codePage)
    : directory(directoryFd),
      writeAccess(directoryFd),
      pattern(std::move(pattern)),
      attributes(attributes),
      namesOnly(namesOnly),
      charset(charsetOf(codePage.current())),
      firstLetter(firstLetterOf(this->pattern)),
      converted(codePage.namesAreConverted()),
      names(codePage) {}

NameCrossing::NameCrossing(const ProcessCodePage& codePage) {
    // Into Shift_JIS a name crosses as the line's text does, with the extra codes of
    // what Shift_JIS lacks.
    if (std::strcmp(codePage.nameEncoding(), shiftJisIconvName) == 0) {
        codec = std::make_unique<LineCodec>(codesetNamed(codePage.fileSystemEncoding()),
                                            callerTakesLocaleText());
        return;
    }
    intoCodePage = IconvHandle(codePage.nameEncoding(), codePage.fileSystemEncoding());
    intoDisk = IconvHandle(codePage.fileSystemEncoding(), codePage.nameEncoding());
}

bool NameCrossing::fromDisk(const char* name, std::size_t length, std::string& out) const {
    if (!codec) return intoCodePage.convertText(name, length, out);
    out.clear();
    const LineCodec::Outcome outcome = codec->toLine(name, length, out, LineCodec::Invalid::fail);
    return outcome.valid && outcome.refused == 0;
}

bool NameCrossing::toDisk(const char* name, std::size_t length, std::string& out) const {
    if (!codec) return intoDisk.convertText(name, length, out);
    out.clear();
    return codec->fromLine(name, length, out);
}

// A name that has no form in the code page, or that would come back as another name,
// is left out: it could neither be shown nor handed back faithfully.
bool OpenSearch::nameInCodePage(const char* diskName, std::string& name) {
    const std::size_t length = std::strlen(diskName);
    if (!converted || isAsciiText(diskName, length)) {
        name.assign(diskName, length);
        return true;
    }
    if (!names.fromDisk(diskName, length, name)) return false;
    if (!names.toDisk(name.data(), name.size(), roundTrip)) return false;
    return roundTrip.size() == length && std::memcmp(roundTrip.data(), diskName, length) == 0;
}

// Most names of a big directory fail on their first character: an ASCII byte stays the
// same in every encoding served, so they are passed over before any conversion.
bool OpenSearch::rejectedAtOnce(const char* diskName) const {
    const auto first = static_cast<unsigned char>(diskName[0]);
    return firstLetter >= 0 && first < 0x80 && foldedByte(first) != firstLetter;
}

APIRET OpenSearch::next(FILEFINDBUF4& buffer) {
    std::string name;
    unsigned char type = DT_UNKNOWN;
    while (const char* diskName = directory.nextName(type)) {
        // The interrupt key ends a scan of a huge directory as it ends any wait; the line
        // it was for ends at the next key.
        if (SignalCapture::interruptRecorded()) return ERROR_INTERRUPT;
        if (rejectedAtOnce(diskName)) continue;
        if (!nameInCodePage(diskName, name) || name.size() > 255) continue;
        if (!os2NameMatches(pattern.data(), pattern.size(), name.data(), name.size(), charset))
            continue;
        if (describe(diskName, type, name, buffer)) return NO_ERROR;
    }
    return ERROR_NO_MORE_FILES;
}

// Fills the record of an entry that matched by name; false when it is gone or its
// attributes are not selected.
bool OpenSearch::describe(const char* diskName, unsigned char type, const std::string& name,
                          FILEFINDBUF4& buffer) {
    ULONG entryBits = 0;
    if (namesOnly) {
        if (!entryKind(directory.descriptor(), diskName, type, entryBits)) return false;
        if (!attributesSelected(entryBits, attributes)) return false;
        fillNameRecord(buffer, entryBits, name);
        return true;
    }
    struct statx status;
    if (!entryAttributes(directory.descriptor(), diskName, writeAccess, entryBits, status))
        return false;
    if (!attributesSelected(entryBits, attributes)) return false;
    fillFindBuffer(buffer, status, entryBits, name);
    return true;
}

}  // namespace platform
