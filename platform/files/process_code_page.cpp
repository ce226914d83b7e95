#include "platform/files/process_code_page.h"

#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cstdlib>

namespace platform {

namespace {

struct CodePageEncoding {
    ULONG codePage;
    const char* encoding;
};

// CP932 rather than SHIFT_JIS: it keeps 0x5C a backslash and 0x7E a tilde.
constexpr CodePageEncoding codePageTable[] = {
    {932, "CP932"}, {943, "CP932"}, {954, "EUC-JP"},     {1208, "UTF-8"},
    {437, "CP437"}, {850, "CP850"}, {819, "ISO-8859-1"},
};

std::string squeezed(const std::string& name) {
    std::string out;
    for (char c : name)
        if (c != '-' && c != '_')
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Spellings of the codesets found in locale names, to the iconv names above.
std::string canonicalCodeset(const std::string& codeset) {
    const std::string key = squeezed(codeset);
    if (key.empty() || key == "ansix3.41968" || key == "ascii" || key == "usascii" || key == "utf8")
        return "UTF-8";
    if (key == "eucjp" || key == "ujis") return "EUC-JP";
    if (key == "sjis" || key == "shiftjis" || key == "cp932" || key == "windows31j" ||
        key == "mskanji" || key == "ibm943")
        return "CP932";
    if (key == "iso88591" || key == "latin1") return "ISO-8859-1";
    return codeset;
}

const char* localeName() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return value;
    }
    return nullptr;
}

// For a locale that is not installed: the part between the dot and any modifier.
std::string codesetOfName(const std::string& name) {
    const auto dot = name.find('.');
    if (dot == std::string::npos) return std::string();
    return name.substr(dot + 1, name.find('@', dot) - dot - 1);
}

}  // namespace

std::string localeCodeset() {
    const char* name = localeName();
    if (!name) return "UTF-8";
    if (locale_t locale = newlocale(LC_CTYPE_MASK, name, locale_t(0))) {
        const std::string codeset = nl_langinfo_l(CODESET, locale);
        freelocale(locale);
        return canonicalCodeset(codeset);
    }
    return canonicalCodeset(codesetOfName(name));
}

const char* ProcessCodePage::encodingOf(ULONG codePage) {
    for (const auto& entry : codePageTable)
        if (entry.codePage == codePage) return entry.encoding;
    return nullptr;
}

ProcessCodePage::ProcessCodePage() : fsEncoding(localeCodeset()), codePage(1208) {
    for (const auto& entry : codePageTable)
        if (fsEncoding == entry.encoding) {
            codePage = entry.codePage;
            break;
        }
}

bool ProcessCodePage::set(ULONG newCodePage) {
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
