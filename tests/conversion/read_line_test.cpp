#include <gtest/gtest.h>

#include "conversion_fixture.h"

namespace {

using ReadLineThroughConversion = ConversionOn;

TEST_F(ReadLineThroughConversion, KeysLeftInTheQueueStartTheNextLine) {
    // The library commits text, the Enter that accepts the line and more text behind it.
    library.responses = {commits("ab\rcd")};
    editor.keys = {'x'};
    EXPECT_STREQ(editor.readLine(""), "ab");
    editor.keys = {13};
    EXPECT_STREQ(editor.readLine(""), "cd");
    EXPECT_EQ(library.codes, (std::vector<int>{'x', 13}));
}

TEST_F(ReadLineThroughConversion, ConvertedTextEntersTheLineBetweenTypedText) {
    editor.keys = {'a', 15, 'n', ' ', 13, 'z', 13};
    library.responses = {commits("a"),        modeTo("[ \xA4\xA2 ]", echoes("")),
                         echoes("\xA4\xCB"),  echoes("\xC6\xFC"),
                         commits("\xC6\xFC"), commits("z"),
                         commits("\r")};
    EXPECT_STREQ(editor.readLine(""), "a\x93\xFAz");
    EXPECT_EQ(editor.screen.row(0), sjisToUtf8("a\x93\xFAz"));
}

}  // namespace
