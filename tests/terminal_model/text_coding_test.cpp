// The terminal's text both ways: typed bytes into Shift_JIS, Shift_JIS into glyphs that
// keep one column for each byte, and the widths those glyphs take.
#include <gtest/gtest.h>

#include <string>

#include "platform/encoding/codeset.h"
#include "platform/encoding/extra_codes.h"
#include "terminal_model/char_width.h"
#include "terminal_model/input_transcoder.h"
#include "terminal_model/output_encoder.h"

namespace {

using platform::codesetNamed;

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

std::string encode(const char* codeset, const std::string& sjis, int ambiguous = 1) {
    platform::OutputEncoder encoder(codesetNamed(codeset), ambiguous);
    std::string out;
    auto bytes = reinterpret_cast<const unsigned char*>(sjis.data());
    encoder.character(bytes, static_cast<int>(sjis.size()), out);
    return out;
}

TEST(OutputEncoder, EveryShiftJisByteStaysOneColumn) {
    EXPECT_EQ(encode("UTF-8", "\x93\xfa"), "\xe6\x97\xa5");   // wide: as it is
    EXPECT_EQ(encode("UTF-8", "\x83\xbf"), "\xce\xb1 ");      // Greek alpha: padded
    EXPECT_EQ(encode("UTF-8", "\x83\xbf", 2), "\xce\xb1");    // drawn wide: no pad
    EXPECT_EQ(encode("UTF-8", "\x84\xa5"), "\xe2\x94\x9c ");  // box drawing
    EXPECT_EQ(encode("UTF-8", "\xb1"), "\xef\xbd\xb1");       // half-width kana
    EXPECT_EQ(encode("EUC-JP", "\x93\xfa"), "\xc6\xfc");
    EXPECT_EQ(encode("EUC-JP", "\xb1"), "\x8e\xb1");
    EXPECT_EQ(encode("SJIS", "\x93\xfa"), "\x93\xfa");
    EXPECT_EQ(encode("ANSI_X3.4-1968", "\x93\xfa"), "??");  // cannot be shown
    EXPECT_EQ(encode("UTF-8", "\x85\x40"), "??");           // unassigned in CP932
    EXPECT_EQ(encode("UTF-8", "\x1b"), "?");                // control byte in text
    EXPECT_EQ(encode("UTF-8", "\x7f"), "?");
}

// Typed characters Shift_JIS lacks: with taking on each gets its extra code (the process's
// table), drawn in its own width and padded to the code's two columns; without, refused.
TEST(ExtraCodes, TypedTakenAndDrawnOrRefused) {
    const platform::Codeset utf8 = codesetNamed("UTF-8");
    platform::InputTranscoder taking(utf8, true), refusing(utf8, false);
    const platform::OutputEncoder encoder(utf8, 1);
    const auto typed = [](platform::InputTranscoder& transcoder, const std::string& text,
                          bool* refused = nullptr) {
        std::string out;
        bool any = false;
        for (char c : text) any |= transcoder.feed(static_cast<unsigned char>(c), out);
        if (refused) *refused = any;
        return out;
    };
    const auto shown = [&encoder](const std::string& code, int* width = nullptr) {
        std::string out;
        const int drawn =
            encoder.character(reinterpret_cast<const unsigned char*>(code.data()), 2, out);
        if (width) *width = drawn;
        return out;
    };
    struct Row {
        std::string typed, shown;
        int width;  // of the first glyph
    };
    const Row rows[] = {
        {"\xC3\xA9", "\xC3\xA9 ", 1},                 // é: narrow, padded
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", 2},  // 😀: wide
        {"\xED\x95\x9C", "\xED\x95\x9C", 2},          // 한
        {"\xCC\x81", " \xCC\x81 ", 1},                // a mark alone: on a blank
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        bool refused = true;
        const std::string code = typed(taking, row.typed, &refused);
        EXPECT_FALSE(refused);
        ASSERT_EQ(code.size(), 2u);
        EXPECT_TRUE(platform::ExtraCodes::isCodeLead(static_cast<unsigned char>(code[0])));
        EXPECT_EQ(typed(taking, row.typed), code);  // the same code each time
        int width = 0;
        EXPECT_EQ(shown(code, &width), row.shown);
        EXPECT_EQ(width, row.width);
        EXPECT_EQ(typed(refusing, row.typed + "x", &refused), "x");
        EXPECT_TRUE(refused);
    }
    // The mark after its letter, both still queued: one character.
    const std::string mark = typed(taking, "\xCC\x81");
    const KeyCode markKey =
        static_cast<unsigned char>(mark[0]) * 256 + static_cast<unsigned char>(mark[1]);
    const KeyCode both = taking.combine('e', markKey);
    ASSERT_NE(both, 0);
    EXPECT_EQ(shown({static_cast<char>(both >> 8), static_cast<char>(both & 0xFF)}), "e\xCC\x81 ");
    EXPECT_EQ(taking.combine('\t', markKey), 0);  // not on a control
    EXPECT_EQ(taking.combine('e', 'x'), 0);
    // EUC-JP draws a JIS X 0212 character in two columns.
    platform::InputTranscoder euc(codesetNamed("eucJP"), true);
    const std::string kou = typed(euc, "\x8F\xB0\xA1");  // 丂
    std::string out;
    platform::OutputEncoder(codesetNamed("eucJP"), 1)
        .character(reinterpret_cast<const unsigned char*>(kou.data()), 2, out);
    EXPECT_EQ(out, "\x8F\xB0\xA1");
}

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
