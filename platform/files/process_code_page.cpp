/*
 * Maps code page numbers to iconv encoding names and keeps the process's current choice beside the
 * locale's encoding. Since the starting value and every accepted change come from the table, the
 * current page has an encoding name.
 */
#include "platform/files/process_code_page.h"

#include <array>

#include "platform/encoding/codeset.h"

namespace platform {

namespace {

struct CodePageCodeset {
    ULONG codePage;
    const char* codeset;  // as a locale spells it
};

// Order matters where two pages share a codeset: the constructor takes the first match, so an SJIS
// locale starts at 932, not 943.
constexpr CodePageCodeset codePageTable[] = {
    {932, "SJIS"},  {943, "SJIS"},  {954, "eucJP"},      {1208, "UTF-8"},
    {437, "CP437"}, {850, "CP850"}, {819, "ISO-8859-1"}, {367, "ASCII"},
};
constexpr std::size_t codePageCount = sizeof codePageTable / sizeof codePageTable[0];

// The iconv name of each code page, as the locale's codeset table gives it.
const std::array<std::string, codePageCount>& codePageEncodings() {
    // Built once, on first use, with indexes parallel to codePageTable; encodingOf hands out
    // pointers into these strings, so they must stay unchanged.
    static const std::array<std::string, codePageCount> names = [] {
        std::array<std::string, codePageCount> resolved;
        for (std::size_t i = 0; i < codePageCount; ++i)
            resolved[i] = codesetNamed(codePageTable[i].codeset).iconvName;
        return resolved;
    }();
    return names;
}

}  // namespace

std::string localeCodeset() {
    return codesetFromEnvironment().iconvName;
}

const char* ProcessCodePage::encodingOf(ULONG codePage) {
    for (std::size_t i = 0; i < codePageCount; ++i)
        if (codePageTable[i].codePage == codePage) return codePageEncodings()[i].c_str();
    return nullptr;
}

// A locale encoding outside the table leaves the page at 1208.
ProcessCodePage::ProcessCodePage() : fsEncoding(localeCodeset()), codePage(1208) {
    for (std::size_t i = 0; i < codePageCount; ++i)
        if (fsEncoding == codePageEncodings()[i]) {
            codePage = codePageTable[i].codePage;
            break;
        }
}

bool ProcessCodePage::set(ULONG newCodePage) {
    // A refused page leaves the current one in force.
    if (!encodingOf(newCodePage)) return false;
    codePage = newCodePage;
    return true;
}

const char* ProcessCodePage::nameEncoding() const {
    return encodingOf(codePage);
}

bool ProcessCodePage::namesAreConverted() const {
    return fsEncoding != nameEncoding();
}

}  // namespace platform
