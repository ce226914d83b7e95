/*
 * Checks the test support itself. An OutputRecorder gathers characters, backspaces and sequences
 * in call order, a VirtualScreen is fed that recording or raw text, and showsLine compares the
 * result with a prompt, a text and a cursor position.
 */
#include <gtest/gtest.h>

#include "tests/support/screen_check.h"

namespace {

TEST(VirtualScreen, StandInsAreOneColumnEach) {
    const std::string text = "a \x82\xA0\x7F\x01";
    const std::string mapped = standIn(text);
    ASSERT_EQ(mapped.size(), text.size());
    EXPECT_EQ(mapped.substr(0, 2), "a ");
    for (char c : mapped.substr(2)) EXPECT_TRUE(c > ' ' && c <= '~');
    EXPECT_EQ(standIn(text), mapped);
}

TEST(VirtualScreen, StatusLineSequencesAreInterpreted) {
    VirtualScreen screen;
    OutputRecorder output;
    for (char c : std::string("line")) output.putchr(c);
    output.sequence("\33[s\33[25H");
    for (char c : std::string("status")) output.putchr(c);
    output.sequence("\33[K\33[u");
    output.backspace(2);
    screen.feed(output);
    EXPECT_EQ(screen.row(24, 8), "status  ");
    EXPECT_TRUE(showsLine(screen, "", "line", 2));

    // The recorder is not cleared here, so feed must not replay what it took before: "line"
    // written again from column 2 would show "liline".
    output.sequence("\33[s\33[25H\33[K\33[u");
    screen.feed(output);
    EXPECT_EQ(screen.row(24, 8), "        ");
    EXPECT_TRUE(showsLine(screen, "", "line", 2));
}

TEST(VirtualScreen, CheckSeesStaleTextAndAMisplacedCursor) {
    VirtualScreen screen;
    screen.feedText("> abcdef");
    // Column 8 less four is column 4: two of prompt plus position 2.
    screen.feedSequence("\b\b\b\b");
    EXPECT_TRUE(showsLine(screen, "> ", "abcdef", 2));
    EXPECT_FALSE(showsLine(screen, "> ", "abc", 2, 0, 10));
    EXPECT_FALSE(showsLine(screen, "> ", "abcdef", 3));
}

TEST(OutputRecorder, ByteStreamKeepsTheOrder) {
    OutputRecorder output;
    output.putchr('a');
    // Adds no byte, yet counts as a call.
    output.backspace(0);
    output.backspace(2);
    output.sequence("\33[K");
    output.putchr(0x82);
    EXPECT_EQ(output.bytes(), "a\b\b\33[K\x82");
    EXPECT_EQ(output.backspaceCalls(), (std::vector<int>{0, 2}));
    EXPECT_EQ(output.bytes(3), "\33[K\x82");
    output.clear();
    EXPECT_EQ(output.bytes(), "");
}

}  // namespace
