#pragma once

#include <string>

// The codeset the terminal speaks, taken from the environment's locale names without
// changing the process locale.
namespace platform {

enum class CodesetKind { shiftJis, utf8, eucJp, other };

struct Codeset {
    CodesetKind kind;
    std::string iconvName;  // for iconv_open; empty for Shift_JIS (no translation)
};

// A codeset by name as locales spell it ("UTF-8", "utf8", "eucJP", "SJIS", ...).
Codeset codesetNamed(const std::string& name);

// The codeset part of a locale name ("ja_JP.eucJP@x" gives "eucJP"); for a name
// without one, the codeset the installed locale has; empty when unknown.
std::string codesetOfLocale(const std::string& localeName);

// LC_ALL, then LC_CTYPE, then LANG; the C locale's ASCII when none is set.
Codeset codesetFromEnvironment();

}  // namespace platform
