/*
 * Checks how text crosses between a terminal's codeset and Shift_JIS. A locale name or the
 * environment is first reduced to a codeset; that codeset then sets up an InputTranscoder for
 * typed bytes or an OutputEncoder for characters to show. The helpers transcode and encode build a
 * new converter on each call, so no half-read character passes from one case to the next. One test
 * changes the locale variables of the whole process and leaves them unset.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/char_class.h"
#include "platform/encoding/codeset.h"
#include "platform/encoding/iconv_handle.h"
#include "terminal_model/char_width.h"
#include "terminal_model/input_transcoder.h"
#include "terminal_model/output_encoder.h"

namespace {

using platform::CodesetKind;
using platform::codesetNamed;

TEST(Codeset, FromLocaleNames) {
    EXPECT_EQ(codesetNamed(platform::codesetOfLocale("ja_JP.UTF-8")).kind, CodesetKind::utf8);
    EXPECT_EQ(codesetNamed(platform::codesetOfLocale("ja_JP.utf8")).kind, CodesetKind::utf8);
    // The modifier behind the @ is no part of the codeset, so eucJP must still be found.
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
        // Comparing strings alone would let a name pass that the installed iconv does not know;
        // opening a handle proves it does.
        EXPECT_TRUE(platform::IconvHandle(codeset.iconvName, platform::shiftJisIconvName).valid());
    }
    EXPECT_EQ(codesetNamed(platform::codesetOfLocale("ja_JP.PCK")).kind, CodesetKind::shiftJis);
}

// A step never goes past the end, whatever the last byte is.
TEST(ShiftJisStep, PairsOnlyALeadByteWithAByteBehindIt) {
    struct Row {
        const char* text;
        std::size_t left;
        int length;
    };
    // E0 and FC are lead bytes, while A0 and FD stand alone. For 82 A0 with left at 1 the answer
    // is 1 although a trail byte follows in memory: the count decides, not the text.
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
    // An empty LC_ALL counts as unset, so LC_CTYPE decides and LANG is passed over. Once LC_ALL
    // has a value it overrides both.
    setenv("LC_ALL", "", 1);
    setenv("LC_CTYPE", "ja_JP.eucjp", 1);
    setenv("LANG", "ja_JP.UTF-8", 1);
    EXPECT_EQ(platform::codesetFromEnvironment().kind, CodesetKind::eucJp);
    setenv("LC_ALL", "ja_JP.SJIS", 1);
    EXPECT_EQ(platform::codesetFromEnvironment().kind, CodesetKind::shiftJis);
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    EXPECT_EQ(platform::codesetFromEnvironment().kind, CodesetKind::utf8);
    unsetenv("LANG");
}

// Feeds one byte at a time, so the transcoder must hold a character's first bytes until the rest
// arrive. Nothing is flushed after the last byte.
std::string transcode(const char* codeset, const std::string& typed) {
    platform::InputTranscoder transcoder(codesetNamed(codeset));
    std::string out;
    for (char c : typed) transcoder.feed(static_cast<unsigned char>(c), out);
    return out;
}

struct InputCase {
    const char* codeset;
    std::string typed;
    std::string sjis;
};

class TypedText : public testing::TestWithParam<InputCase> {};

TEST_P(TypedText, BecomesShiftJis) {
    EXPECT_EQ(transcode(GetParam().codeset, GetParam().typed), GetParam().sjis);
}

// A broken character loses its own bytes but not the byte that broke it: E6 97 followed by a gives
// a, and in SJIS 93 followed by a space gives the space. Some literals are split before an a
// because a hex escape would take that letter as another digit.
INSTANTIATE_TEST_SUITE_P(
    Codesets, TypedText,
    testing::Values(InputCase{"UTF-8", "\xe6\x97\xa5x", "\x93\xfax"},  // 日
                    InputCase{"UTF-8", "\xef\xbd\xb1", "\xb1"},        // half-width ｱ
                    InputCase{"UTF-8", "\xe3\x80\x9c", "\x81\x60"},    // wave dash
                    InputCase{"UTF-8",
                              "\xf0\x9f\x98\x80"
                              "a",
                              "a"},  // no Shift_JIS form
                    InputCase{"UTF-8",
                              "\xe6\x97"
                              "a\x80\xc0\xaf",
                              "a"},                                             // broken, invalid
                    InputCase{"EUC-JP", "\xc6\xfc\x8e\xb1z", "\x93\xfa\xb1z"},  // 日, ｱ
                    InputCase{"EUC-JP",
                              "\xc6"
                              "a\xff",
                              "a"},
                    InputCase{"SJIS", "\x93\xfa\xb1\\", "\x93\xfa\xb1\\"},  // unchanged
                    InputCase{"SJIS", "\x93 a\x80\xa0", " a"}));

// Passes the whole of sjis as a single character. ambiguous is the number of columns the terminal
// gives a character of ambiguous width.
std::string encode(const char* codeset, const std::string& sjis, int ambiguous = 1) {
    platform::OutputEncoder encoder(codesetNamed(codeset), ambiguous);
    std::string out;
    auto bytes = reinterpret_cast<const unsigned char*>(sjis.data());
    encoder.character(bytes, static_cast<int>(sjis.size()), out);
    return out;
}

TEST(OutputEncoder, EveryShiftJisByteStaysOneColumn) {
    EXPECT_EQ(encode("UTF-8", "\x93\xfa"), "\xe6\x97\xa5");   // wide: as it is
    // Two bytes stand for two columns. Alpha takes one column when ambiguous is 1, so a space
    // fills the second; with 2 it fills both, and a space would push the rest of the row right.
    EXPECT_EQ(encode("UTF-8", "\x83\xbf"), "\xce\xb1 ");      // Greek alpha: padded
    EXPECT_EQ(encode("UTF-8", "\x83\xbf", 2), "\xce\xb1");    // drawn wide: no pad
    EXPECT_EQ(encode("UTF-8", "\x84\xa5"), "\xe2\x94\x9c ");  // box drawing
    EXPECT_EQ(encode("UTF-8", "\xb1"), "\xef\xbd\xb1");       // half-width kana
    EXPECT_EQ(encode("EUC-JP", "\x93\xfa"), "\xc6\xfc");
    EXPECT_EQ(encode("EUC-JP", "\xb1"), "\x8e\xb1");
    EXPECT_EQ(encode("SJIS", "\x93\xfa"), "\x93\xfa");
    // The replacement keeps the columns too: 93 FA gives two question marks, the single byte 1B
    // below gives one.
    EXPECT_EQ(encode("ANSI_X3.4-1968", "\x93\xfa"), "??");  // cannot be shown
    EXPECT_EQ(encode("UTF-8", "\x85\x40"), "??");           // unassigned in CP932
    EXPECT_EQ(encode("UTF-8", "\x1b"), "?");                // control byte in text
    EXPECT_EQ(encode("UTF-8", "\x7f"), "?");
}

// The second argument is the width of ambiguous characters, and alpha, asked both ways, follows
// it. U+0301 gives 0 because a combining accent is drawn over the letter before it.
TEST(CharacterWidth, OwnTable) {
    EXPECT_EQ(platform::characterWidth(U'a', 1), 1);
    EXPECT_EQ(platform::characterWidth(U'\u65e5', 1), 2);
    EXPECT_EQ(platform::characterWidth(U'\uff71', 1), 1);
    EXPECT_EQ(platform::characterWidth(U'\u03b1', 1), 1);
    EXPECT_EQ(platform::characterWidth(U'\u03b1', 2), 2);
    EXPECT_EQ(platform::characterWidth(U'\u3000', 1), 2);
    EXPECT_EQ(platform::characterWidth(U'\u0301', 1), 0);
}

}  // namespace
