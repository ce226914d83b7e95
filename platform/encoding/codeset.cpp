#include "platform/encoding/codeset.h"

#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/encoding/watched_variable.h"

namespace platform {

namespace {

constexpr const char* asciiIconvName = "ANSI_X3.4-1968";

struct CodesetSpelling {
    const char* key;  // lower case, letters and digits only
    CodesetKind kind;
    const char* iconvName;
};

// Every spelling of a codeset in locale names, to the one iconv name used for it.
constexpr CodesetSpelling spellings[] = {
    {"utf8", CodesetKind::utf8, "UTF-8"},
    // EUC-JP-MS holds every character of CP932 that EUC-JP can hold, the NEC specials and
    // the wave dash included, where plain EUC-JP loses some: a name or a key typed in it
    // comes back as it was.
    {"eucjp", CodesetKind::eucJp, "EUC-JP-MS"},
    {"eucjpms", CodesetKind::eucJp, "EUC-JP-MS"},
    {"ujis", CodesetKind::eucJp, "EUC-JP-MS"},
    {"sjis", CodesetKind::shiftJis, shiftJisIconvName},
    {"shiftjis", CodesetKind::shiftJis, shiftJisIconvName},
    {"cp932", CodesetKind::shiftJis, shiftJisIconvName},
    {"windows31j", CodesetKind::shiftJis, shiftJisIconvName},
    {"mskanji", CodesetKind::shiftJis, shiftJisIconvName},
    {"ibm943", CodesetKind::shiftJis, shiftJisIconvName},
    {"pck", CodesetKind::shiftJis, shiftJisIconvName},  // Solaris's name, unknown to iconv
    {"", CodesetKind::other, asciiIconvName},
    {"ansix341968", CodesetKind::other, asciiIconvName},
    {"ascii", CodesetKind::other, asciiIconvName},
    {"usascii", CodesetKind::other, asciiIconvName},
    {"iso88591", CodesetKind::other, "ISO-8859-1"},
    {"latin1", CodesetKind::other, "ISO-8859-1"},
};

std::string normalised(const std::string& name) {
    std::string result;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)))
            result += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

}  // namespace

Codeset codesetNamed(const std::string& name) {
    const std::string key = normalised(name);
    for (const CodesetSpelling& spelling : spellings)
        if (key == spelling.key) return {spelling.kind, spelling.iconvName};
    return {CodesetKind::other, name};
}

std::string codesetOfLocale(const std::string& localeName) {
    std::size_t dot = localeName.find('.');
    if (dot != std::string::npos) {
        std::size_t at = localeName.find('@', dot);
        return localeName.substr(dot + 1,
                                 at == std::string::npos ? std::string::npos : at - dot - 1);
    }
    locale_t locale = newlocale(LC_CTYPE_MASK, localeName.c_str(), static_cast<locale_t>(0));
    if (!locale) return {};
    std::string codeset = nl_langinfo_l(CODESET, locale);
    freelocale(locale);
    return codeset;
}

Codeset codesetFromEnvironment() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        return codesetNamed(codesetOfLocale(value));
    }
    return codesetNamed(asciiIconvName);
}

bool callerTakesLocaleText() {
    // Asked at every call, and by every crossing: the process's one watch on the variable,
    // as the environment is the process's.
    static WatchedVariable variable("QUORLINE_CODESET");
    const char* setting = variable.value();
    return setting != nullptr && std::strcmp(setting, "locale") == 0;
}

}  // namespace platform
