#pragma once

#include <string>

// The codeset of the locale, for the terminal and for file names alike, taken from the
// environment's locale names without changing the process locale.
namespace platform {

enum class CodesetKind { shiftJis, utf8, eucJp, other };

struct Codeset {
    CodesetKind kind;
    std::string iconvName;  // for iconv_open
};

// The line's own encoding as iconv names it: CP932 keeps 0x5C a backslash and 0x7E a
// tilde, where SHIFT_JIS would turn them into yen and overline.
constexpr const char* shiftJisIconvName = "CP932";

// A codeset by name as locales spell it ("UTF-8", "utf8", "eucJP", "SJIS", "PCK", ...);
// an empty name is the C locale's ASCII.
Codeset codesetNamed(const std::string& name);

// The codeset part of a locale name ("ja_JP.eucJP@x" gives "eucJP"); for a name
// without one, the codeset the installed locale has; empty when unknown.
std::string codesetOfLocale(const std::string& localeName);

// LC_ALL, then LC_CTYPE, then LANG; the C locale's ASCII when none is set.
Codeset codesetFromEnvironment();

// QUORLINE_CODESET=locale: the caller hands over and takes back the locale's text, so a
// character Shift_JIS lacks can be kept (it gets an extra code). Read at each use: a REXX
// program may set the variable itself between calls.
bool callerTakesLocaleText();

}  // namespace platform
