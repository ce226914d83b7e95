// The extra codes of characters Shift_JIS lacks, as every crossing between the locale's
// text and the line's Shift_JIS uses them.
#include "platform/encoding/extra_codes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/char_class.h"
#include "platform/encoding/codeset.h"
#include "platform/encoding/line_codec.h"

namespace {

using platform::codesetNamed;
using platform::ExtraCodes;
using platform::LineCodec;

const std::string eAcute = "\xC3\xA9";                    // é
const std::string eCombined = "e\xCC\x81";                // e and a combining acute
const std::string grinning = "\xF0\x9F\x98\x80";          // 😀
const std::string kaVoiced = "\xE3\x81\x8B\xE3\x82\x99";  // か and a combining voicing mark
const std::string privateUse = "\xEE\x80\x80";            // U+E000, which iconv puts at F040
const std::string nihon = "\xE6\x97\xA5\xE6\x9C\xAC";     // 日本, in Shift_JIS already

struct Crossed {
    std::string sjis;
    LineCodec::Outcome outcome;
};

Crossed toLine(const LineCodec& codec, const std::string& text,
               LineCodec::Invalid invalid = LineCodec::Invalid::fail) {
    Crossed crossed;
    crossed.outcome = codec.toLine(text.data(), text.size(), crossed.sjis, invalid);
    return crossed;
}

std::string fromLine(const LineCodec& codec, const std::string& sjis) {
    std::string out;
    return codec.fromLine(sjis.data(), sjis.size(), out) ? out : "(no form)";
}

// One row a text: the Shift_JIS it crosses as, given the codes handed out in order from
// F040, and the same text again on the way back.
TEST(ExtraCodes, EachNewCharacterTakesTheNextCodeForTheProcess) {
    ExtraCodes table;
    const LineCodec codec(codesetNamed("UTF-8"), true, table);
    struct Row {
        std::string text, sjis;
    };
    const Row rows[] = {
        {"caf" + eAcute + ".txt", "caf\xF0\x40.txt"},
        {grinning + " " + nihon, "\xF0\x41 \x93\xFA\x96\x7B"},
        {"caf" + eCombined, "caf\xF0\x42"},  // the letter and its mark: one character
        {kaVoiced + "x", "\xF0\x43x"},
        {privateUse, "\xF0\x44"},
        {eAcute + grinning + eCombined, "\xF0\x40\xF0\x41\xF0\x42"},  // the same codes again
        {"\xCC\x81"
         "a",
         "\xF0\x45"
         "a"},                         // a mark with no letter
        {"\t\xCC\x81", "\t\xF0\x45"},  // nor on a control
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const Crossed crossed = toLine(codec, row.text);
        EXPECT_TRUE(crossed.outcome.valid);
        EXPECT_EQ(crossed.outcome.refused, 0u);
        EXPECT_EQ(crossed.sjis, row.sjis);
        EXPECT_EQ(fromLine(codec, row.sjis), row.text);
    }
    EXPECT_EQ(table.size(), 6u);
    EXPECT_TRUE(table.isMark(0xF0, 0x45));
    EXPECT_FALSE(table.isMark(0xF0, 0x42));
    // A mark that came on its own after its letter joins it.
    const unsigned char e[] = {'e'};
    EXPECT_EQ(codec.combine(e, 1, 0xF0, 0x45), 0xF042);
}

// Without taking, text from the locale crosses as it did before there were codes, even a
// character that has one; codes given out still cross back.
TEST(ExtraCodes, WithoutTakingTheLocalesTextTakesNone) {
    ExtraCodes table;
    const LineCodec taking(codesetNamed("UTF-8"), true, table);
    const LineCodec keeping(codesetNamed("UTF-8"), false, table);
    EXPECT_EQ(toLine(taking, eAcute).sjis, "\xF0\x40");

    const Crossed refused = toLine(keeping,
                                   "\xC3\xBC"
                                   "ber " +
                                       grinning + eAcute);  // über
    EXPECT_EQ(refused.outcome.refused, 3u);
    EXPECT_EQ(refused.sjis, "ber ");
    const Crossed kept = toLine(keeping,
                                "\xC3\xBC"
                                "b",
                                LineCodec::Invalid::keep);
    EXPECT_EQ(kept.sjis,
              "\xC3\xBC"
              "b");                                           // as a file written by hand keeps it
    EXPECT_EQ(toLine(keeping, eCombined).sjis, "e");          // the mark is refused
    EXPECT_EQ(toLine(keeping, privateUse).sjis, "\xF0\x40");  // iconv's place, as before
    EXPECT_EQ(fromLine(keeping, "\xF0\x40"), eAcute);
    EXPECT_EQ(table.size(), 1u);
}

TEST(ExtraCodes, FullTableRefusesAndEveryCodeIsADoubleByteCharacter) {
    ExtraCodes table;
    const LineCodec codec(codesetNamed("UTF-8"), true, table);
    std::set<std::string> codes;
    for (char32_t c = 0xAC00; codes.size() < ExtraCodes::capacity; ++c) {  // Hangul syllables
        const std::string hangul = {static_cast<char>(0xE0 | (c >> 12)),
                                    static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                                    static_cast<char>(0x80 | (c & 0x3F))};
        const Crossed crossed = toLine(codec, hangul);
        ASSERT_EQ(crossed.sjis.size(), 2u);
        const auto lead = static_cast<unsigned char>(crossed.sjis[0]);
        const auto trail = static_cast<unsigned char>(crossed.sjis[1]);
        ASSERT_TRUE(lead >= 0xF0 && lead <= 0xF9 && isSjisLeadByte(lead) && isSjisTrailByte(trail))
            << std::hex << lead << " " << trail;
        ASSERT_TRUE(codes.insert(crossed.sjis).second);
        ASSERT_EQ(fromLine(codec, crossed.sjis), hangul);
    }
    EXPECT_EQ(*codes.rbegin(), "\xF9\xFC");
    EXPECT_EQ(ExtraCodes::capacity, 1880u);
    const Crossed full = toLine(codec, grinning + "a");
    EXPECT_EQ(full.outcome.refused, 1u);
    EXPECT_EQ(full.sjis, "a");
}

// EUC-JP's JIS X 0212 forms (three bytes, 8F first) have no Shift_JIS form; ISO-8859-1's
// letters neither.
TEST(ExtraCodes, OtherCodesetsCrossThroughTheSameTable) {
    ExtraCodes table;
    const LineCodec utf8(codesetNamed("UTF-8"), true, table);
    const LineCodec euc(codesetNamed("eucJP"), true, table);
    const LineCodec latin1(codesetNamed("ISO-8859-1"), true, table);
    const std::string kou = "\x8F\xB0\xA1";  // 丂, JIS X 0212
    EXPECT_EQ(toLine(euc, "a" + kou + "\xC6\xFC").sjis, "a\xF0\x40\x93\xFA");
    EXPECT_EQ(fromLine(euc, "a\xF0\x40\x93\xFA"), "a" + kou + "\xC6\xFC");
    EXPECT_EQ(fromLine(utf8, "\xF0\x40"), "\xE4\xB8\x82");  // held as UTF-8
    EXPECT_EQ(toLine(latin1, "caf\xE9").sjis, "caf\xF0\x41");
    EXPECT_EQ(fromLine(utf8, "\xF0\x41"), eAcute);
    EXPECT_EQ(fromLine(euc, "\xF0\x41"), "\x8F\xAB\xB1");  // é: JIS X 0212 has it
    EXPECT_EQ(toLine(utf8, grinning).sjis, "\xF0\x42");
    EXPECT_EQ(fromLine(euc, "\xF0\x42"), "(no form)");  // EUC-JP has no emoji
    EXPECT_FALSE(toLine(euc, "\x8F\xB0").outcome.valid);
}

}  // namespace
