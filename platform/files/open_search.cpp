#include "platform/files/open_search.h"

#include <cerrno>
#include <cstring>

#include "common/char_class.h"
#include "platform/files/entry_attributes.h"

namespace platform {

namespace {

NameCharset charsetOf(ULONG codePage) {
    return (codePage == 932 || codePage == 943) ? NameCharset::shiftJis : NameCharset::singleByte;
}

// The specification split at its last separator, `\` and `/` both counting; the
// directory part comes back with `/` separators, the pattern part as it was.
void splitSpec(const char* spec, NameCharset charset, std::string& directory,
               std::string& pattern) {
    const std::size_t length = std::strlen(spec);
    std::string dir;
    std::size_t patternStart = 0;
    for (std::size_t i = 0; i < length;) {
        const std::size_t width =
            (charset == NameCharset::shiftJis && i + 1 < length && isSjisLeadByte(spec[i])) ? 2 : 1;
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

APIRET OpenSearch::open(const char* fileSpec, ULONG attributes, const ProcessCodePage& codePage,
                        std::unique_ptr<OpenSearch>& search) {
    search.reset();
    std::string directory, pattern;
    splitSpec(fileSpec, charsetOf(codePage.current()), directory, pattern);
    if (pattern.empty()) return ERROR_NO_MORE_FILES;
    std::string diskDirectory;
    NameConverter toDiskNames(codePage.nameEncoding(), codePage.fileSystemEncoding().c_str());
    if (!toDiskNames.convert(directory.data(), directory.size(), diskDirectory))
        return ERROR_PATH_NOT_FOUND;
    DIR* stream = opendir(diskDirectory.c_str());
    if (!stream) return openError(errno);
    search.reset(new OpenSearch(stream, std::move(pattern), attributes, codePage));
    return NO_ERROR;
}

OpenSearch::OpenSearch(DIR* stream, std::string pattern, ULONG attributes,
                       const ProcessCodePage& codePage)
    : directory(stream),
      pattern(std::move(pattern)),
      attributes(attributes),
      charset(charsetOf(codePage.current())),
      converted(codePage.namesAreConverted()),
      toCodePage(codePage.fileSystemEncoding().c_str(), codePage.nameEncoding()),
      toDisk(codePage.nameEncoding(), codePage.fileSystemEncoding().c_str()) {}

// A name that has no form in the code page, or that would come back as another name,
// is left out: it could neither be shown nor handed back faithfully.
bool OpenSearch::nameInCodePage(const char* diskName, std::string& name) {
    const std::size_t length = std::strlen(diskName);
    if (!converted) {
        name.assign(diskName, length);
        return true;
    }
    if (!toCodePage.convert(diskName, length, name)) return false;
    if (!toDisk.convert(name.data(), name.size(), roundTrip)) return false;
    return roundTrip.size() == length && std::memcmp(roundTrip.data(), diskName, length) == 0;
}

APIRET OpenSearch::next(FILEFINDBUF4& buffer) {
    std::string name;
    while (const dirent* entry = readdir(directory.get())) {
        if (!nameInCodePage(entry->d_name, name) || name.size() > 255) continue;
        if (!os2NameMatches(pattern.data(), pattern.size(), name.data(), name.size(), charset))
            continue;
        ULONG entryBits = 0;
        struct stat status;
        if (!entryAttributes(dirfd(directory.get()), entry->d_name, entryBits, status)) continue;
        if (!attributesSelected(entryBits, attributes)) continue;
        fillFindBuffer(buffer, status, entryBits, name);
        return NO_ERROR;
    }
    return ERROR_NO_MORE_FILES;
}

}  // namespace platform
