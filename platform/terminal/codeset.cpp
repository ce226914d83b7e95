/*
 * Finds the codeset in three steps: a locale variable gives a locale name, codesetOfLocale reduces
 * it to a codeset name, and codesetNamed sorts that into a kind and an iconv name. An empty
 * codeset name ends up as ASCII, of kind other.
 */
#include "platform/terminal/codeset.h"

#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cstdlib>

namespace platform {

namespace {

// Drops case and punctuation, so "EUC-JP" and "eucJP" both become "eucjp".
std::string normalised(const std::string& name) {
    std::string result;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)))
            result += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

}  // namespace

Codeset codesetNamed(const std::string& name) {
    std::string key = normalised(name);
    if (key == "utf8") return {CodesetKind::utf8, "UTF-8"};
    // EUC-JP-MS shares every character of CP932 that EUC-JP can hold, the NEC
    // specials and the wave dash included, where plain EUC-JP loses some.
    if (key == "eucjp" || key == "eucjpms" || key == "ujis")
        return {CodesetKind::eucJp, "EUC-JP-MS"};
    if (key == "sjis" || key == "shiftjis" || key == "cp932" || key == "windows31j" ||
        key == "mskanji" || key == "ibm943" || key == "pck")
        return {CodesetKind::shiftJis, ""};
    return {CodesetKind::other, name.empty() ? "ANSI_X3.4-1968" : name};
}

std::string codesetOfLocale(const std::string& localeName) {
    std::size_t dot = localeName.find('.');
    if (dot != std::string::npos) {
        std::size_t at = localeName.find('@', dot);
        // In "ja_JP.eucJP@x" the dot is at 5 and the @ at 11, so 11 - 5 - 1 = 5 characters are
        // taken.
        return localeName.substr(dot + 1,
                                 at == std::string::npos ? std::string::npos : at - dot - 1);
    }
    locale_t locale = newlocale(LC_CTYPE_MASK, localeName.c_str(), static_cast<locale_t>(0));
    if (!locale) return {};
    // Copied before freelocale, because the returned string may go with the locale.
    std::string codeset = nl_langinfo_l(CODESET, locale);
    freelocale(locale);
    return codeset;
}

Codeset codesetFromEnvironment() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        // An empty variable counts as unset; the first with a value decides, even when its locale
        // is unknown.
        if (!value || !*value) continue;
        return codesetNamed(codesetOfLocale(value));
    }
    return codesetNamed("ANSI_X3.4-1968");
}

}  // namespace platform
