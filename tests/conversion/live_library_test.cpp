#include <gtest/gtest.h>

#include <cstdlib>

#include "recording_canna.h"

namespace {

// The real client library and the real conversion server, when one runs.
TEST(LiveConversion, NihongoConvertsToKanji) {
    if (std::system("cannastat >/dev/null 2>&1") != 0) GTEST_SKIP() << "no cannaserver";
    freshConversionState();
    conversionState().startupPending = 1;
    RecordingCanna editor;
    if (conversionState().conversionActive == 0) GTEST_SKIP() << "conversion library not loaded";

    editor.keys = {15, 'n', 'i', 'h', 'o', 'n', 'g', 'o', ' ', 13};
    EXPECT_EQ(editor.getkey(), 0x93FA);
    EXPECT_EQ(editor.getkey(), 0x967B);
    EXPECT_EQ(editor.getkey(), 0x8CEA);
    EXPECT_TRUE(editor.keys.empty());

    ASSERT_FALSE(editor.status.empty());
    EXPECT_EQ(editor.status.front(), "[ \xA4\xA2 ]");
    // The reading was shown between bars at the cursor, and is gone.
    EXPECT_NE(editor.output.find("|\x82\xC9\x82\xD9\x82\xF1\x82\xB2|"), std::string::npos);
    EXPECT_EQ(editor.preedit(), 0);
    EXPECT_EQ(editor.screen.row(0), "");
    EXPECT_EQ(editor.screen.cursorColumn(), 0);

    // Back to the alphabet: keys come back as themselves.
    editor.keys = {15, 'a'};
    EXPECT_EQ(editor.getkey(), 'a');
}

}  // namespace
