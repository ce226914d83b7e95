// The caller's texts at the entry function's edge: Shift_JIS as they are by default, the
// locale's encoding with QUORLINE_CODESET=locale; the variable's watch.
#include "entry/caller_text.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <string>
#include <utility>

#include "platform/encoding/watched_variable.h"

namespace {

using platform::codesetNamed;

const std::string hai = "\x82\xCD\x82\xA2";  // はい in Shift_JIS
const std::string haiUtf8 = "\xE3\x81\xAF\xE3\x81\x84";
const std::string haiEuc = "\xA4\xCF\xA4\xA4";

std::string intoLine(const CallerText& caller, std::string text, bool* ok = nullptr) {
    const bool converted = caller.intoLine(text);
    if (ok) *ok = converted;
    return converted ? text : "(refused)";
}

std::string fromLine(const CallerText& caller, const std::string& sjis) {
    std::string out;
    return caller.fromLine(sjis.data(), sjis.size(), out) ? out : "(refused)";
}

struct RoundTrip {
    const char* codeset;
    std::string there;  // はい, with a tab and ASCII around it, in that codeset
};

class InTheLocale : public testing::TestWithParam<RoundTrip> {};

TEST_P(InTheLocale, TextCrossesBothWaysUnchanged) {
    const CallerText caller(codesetNamed(GetParam().codeset));
    const std::string line = "a\t" + hai + "~\\";
    const std::string there = "a\t" + GetParam().there + "~\\";
    EXPECT_EQ(intoLine(caller, there), line);
    EXPECT_EQ(fromLine(caller, line), there);
}

INSTANTIATE_TEST_SUITE_P(Codesets, InTheLocale,
                         testing::Values(RoundTrip{"UTF-8", haiUtf8}, RoundTrip{"eucJP", haiEuc},
                                         RoundTrip{"SJIS", hai}));

TEST(CallerText, ByDefaultEveryByteCrossesAsItIs) {
    const CallerText caller;
    EXPECT_FALSE(caller.inLocale());
    for (const std::string& text : {hai, haiUtf8, std::string("\x82"), std::string("\xFF\x80")}) {
        EXPECT_EQ(intoLine(caller, text), text);
        EXPECT_EQ(fromLine(caller, text), text);
    }
}

// Nothing may be lost or replaced on the way: a text that cannot cross is refused.
TEST(CallerText, TextThatCannotCrossIsRefused) {
    const CallerText utf8(codesetNamed("UTF-8"));
    EXPECT_EQ(intoLine(utf8, hai), "(refused)");                          // not UTF-8
    EXPECT_EQ(intoLine(utf8, "ok" + haiUtf8.substr(0, 4)), "(refused)");  // cut short
    EXPECT_EQ(fromLine(utf8, "ab\x82"), "(refused)");                     // a lone lead byte
    const CallerText ascii(codesetNamed(""));
    EXPECT_EQ(fromLine(ascii, "x" + hai), "(refused)");
    EXPECT_EQ(fromLine(ascii, "\xB1"), "(refused)");  // half-width katakana
    EXPECT_EQ(intoLine(ascii, haiUtf8), "(refused)");
    EXPECT_EQ(fromLine(ascii, "plain\ttext"), "plain\ttext");
    const CallerText euc(codesetNamed("eucJP"));
    EXPECT_EQ(intoLine(euc, "\xA4"), "(refused)");
    // In the Shift_JIS locale the text is the line's own, but only when it is text.
    const CallerText sjis(codesetNamed("SJIS"));
    for (const std::string& invalid :
         {std::string("\xFF"), std::string("ok\x82"), std::string("\x81\x20"), hai + "\x80"})
        EXPECT_EQ(intoLine(sjis, invalid), "(refused)") << invalid;
    EXPECT_EQ(intoLine(sjis, "\xB1" + hai), "\xB1" + hai);  // half-width katakana, はい
}

TEST(CallerText, SettingIsLocaleOnly) {
    setenv("LC_ALL", "ja_JP.UTF-8", 1);
    for (const char* setting : {"LOCALE", "utf8", "", "sjis"}) {
        setenv("QUORLINE_CODESET", setting, 1);
        EXPECT_FALSE(CallerText::fromEnvironment().inLocale()) << setting;
    }
    unsetenv("QUORLINE_CODESET");
    EXPECT_FALSE(CallerText::fromEnvironment().inLocale());
    setenv("QUORLINE_CODESET", "locale", 1);
    EXPECT_TRUE(CallerText::fromEnvironment().inLocale());
    EXPECT_EQ(fromLine(CallerText::fromEnvironment(), hai), haiUtf8);
    unsetenv("QUORLINE_CODESET");
    unsetenv("LC_ALL");
}

}  // namespace

// A watched variable answers as getenv does after each way a program changes the
// environment, its own entry or others around it.
TEST(WatchedVariable, AnswersAsGetenvAfterEveryChange) {
    using platform::WatchedVariable;
    static char putText[] = "QUORLINE_TEST_WATCHED=put";
    static char putOther[] = "QUORLINE_TEST_BEFORE=x";
    const char* name = "QUORLINE_TEST_WATCHED";
    WatchedVariable watched(name);
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"unset at first", [] {}},
        {"set", [] { setenv("QUORLINE_TEST_WATCHED", "one", 1); }},
        {"set again", [] { setenv("QUORLINE_TEST_WATCHED", "two", 1); }},
        {"another added", [] { setenv("QUORLINE_TEST_AFTER", "y", 1); }},
        {"put as a block of the program's", [] { putenv(putText); }},
        {"that block changed in place", [] { putText[22] = 'P'; }},
        {"one before it taken out",
         [] {
             putenv(putOther);
             unsetenv("QUORLINE_TEST_BEFORE");
         }},
        {"unset", [] { unsetenv("QUORLINE_TEST_WATCHED"); }},
        {"set once more", [] { setenv("QUORLINE_TEST_WATCHED", "three", 1); }},
        {"another taken out", [] { unsetenv("QUORLINE_TEST_AFTER"); }},
    };
    for (const auto& [what, change] : changes) {
        change();
        const char* expected = std::getenv(name);
        const char* seen = watched.value();
        EXPECT_EQ(seen == nullptr, expected == nullptr) << what;
        if (seen != nullptr && expected != nullptr) {
            EXPECT_STREQ(seen, expected) << what;
        }
        EXPECT_EQ(watched.value(), seen) << what;  // asked again, unchanged
    }
    unsetenv(name);
}
