/*
 * Pins down how a locale's codeset is recognised and how Shift_JIS text is split into characters.
 * A locale name is first cut down to its codeset, which is then mapped to a kind and to the name
 * iconv is given; the environment test enters one step earlier, where the variables decide which
 * locale counts. The character test is separate and covers the byte ranges and the end of the
 * text.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/char_class.h"
#include "platform/encoding/codeset.h"
#include "platform/encoding/iconv_handle.h"

namespace {

using platform::CodesetKind;
using platform::codesetNamed;

TEST(Codeset, FromLocaleNames) {
    EXPECT_EQ(codesetNamed(platform::codesetOfLocale("ja_JP.UTF-8")).kind, CodesetKind::utf8);
    EXPECT_EQ(codesetNamed(platform::codesetOfLocale("ja_JP.utf8")).kind, CodesetKind::utf8);
    // The modifier from the @ on must not become part of the codeset name.
    EXPECT_EQ(codesetNamed(platform::codesetOfLocale("ja_JP.eucJP@x")).kind, CodesetKind::eucJp);
    EXPECT_EQ(codesetNamed(platform::codesetOfLocale("ja_JP.SJIS")).kind, CodesetKind::shiftJis);
    EXPECT_EQ(codesetNamed(platform::codesetOfLocale("C")).kind, CodesetKind::other);
}

// One row for each spelling a locale may use; the terminal and the file names both take
// their codeset from here, and every name is one iconv can open against Shift_JIS.
TEST(Codeset, EachLocaleSpellingHasOneIconvName) {
    struct Row {
        const char* codeset;
        CodesetKind kind;
        const char* iconvName;
    };
    const Row rows[] = {
        {"", CodesetKind::other, "ANSI_X3.4-1968"},  // the C locale
        {"ANSI_X3.4-1968", CodesetKind::other, "ANSI_X3.4-1968"},
        {"UTF-8", CodesetKind::utf8, "UTF-8"},
        {"utf8", CodesetKind::utf8, "UTF-8"},
        {"eucJP", CodesetKind::eucJp, "EUC-JP-MS"},
        {"EUC-JP", CodesetKind::eucJp, "EUC-JP-MS"},
        {"ujis", CodesetKind::eucJp, "EUC-JP-MS"},
        {"SJIS", CodesetKind::shiftJis, "CP932"},
        {"PCK", CodesetKind::shiftJis, "CP932"},
        {"ISO-8859-1", CodesetKind::other, "ISO-8859-1"},
        {"ISO-8859-15", CodesetKind::other, "ISO-8859-15"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.codeset);
        const platform::Codeset codeset = codesetNamed(row.codeset);
        EXPECT_EQ(codeset.kind, row.kind);
        EXPECT_EQ(codeset.iconvName, row.iconvName);
        // Comparing strings cannot show that iconv knows a name, so a real conversion is opened
        // for each row.
        EXPECT_TRUE(platform::IconvHandle(codeset.iconvName, platform::shiftJisIconvName).valid());
    }
    EXPECT_EQ(codesetNamed(platform::codesetOfLocale("ja_JP.PCK")).kind, CodesetKind::shiftJis);
}

// A step never goes past the end, whatever the last byte is.
TEST(ShiftJisStep, PairsOnlyALeadByteWithAByteBehindIt) {
    // left is the number of bytes the step may look at, which can be fewer than text holds: 82 A0
    // is one character of 2 bytes with left 2, but a step of 1 with left 1.
    struct Row {
        const char* text;
        std::size_t left;
        int length;
    };
    // The rows sit at the edges of the lead bytes: E0 and FC pair with the byte behind them, while
    // A0 and FD stand alone even with one there.
    const Row rows[] = {
        {"a", 1, 1},        {"ab", 2, 1},       {"\x82\xa0", 2, 2}, {"\x82\xa0", 1, 1},
        {"\xe0\x40", 2, 2}, {"\xa0\x82", 2, 1}, {"\xfc\xfc", 2, 2}, {"\xfd\x40", 2, 1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(sjisCharLength(row.text, row.left), row.length) << row.text;
    EXPECT_EQ(sjisCharLength("\x82"), 1);  // the terminator is no trail byte
    EXPECT_EQ(sjisCharLength("\x82\xa0"), 2);
}

TEST(Codeset, EnvironmentOrderWithoutTouchingTheProcessLocale) {
    // An empty LC_ALL counts as not set, so LC_CTYPE decides, and it wins over the UTF-8 in LANG.
    setenv("LC_ALL", "", 1);
    setenv("LC_CTYPE", "ja_JP.eucjp", 1);
    setenv("LANG", "ja_JP.UTF-8", 1);
    EXPECT_EQ(platform::codesetFromEnvironment().kind, CodesetKind::eucJp);
    // Once it has a value, LC_ALL overrides LC_CTYPE, which still names EUC-JP.
    setenv("LC_ALL", "ja_JP.SJIS", 1);
    EXPECT_EQ(platform::codesetFromEnvironment().kind, CodesetKind::shiftJis);
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    EXPECT_EQ(platform::codesetFromEnvironment().kind, CodesetKind::utf8);
    unsetenv("LANG");
}

}  // namespace
