#include "console/read_key.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/tty_canna_input.h"
#include "conversion/conversion_engine.h"
#include "platform/console.h"
#include "tests/console/recording_console.h"

namespace {

struct KeyCase {
    const char* name;
    std::vector<int> bytes;
    KeyCode key;
};
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadKey : public ::testing::TestWithParam<KeyCase> {
  protected:
    void SetUp() override { recording().clear(); }
};

TEST_P(ReadKey, AssemblesOneKeyFromItsBytes) {
    const KeyCase& c = GetParam();
    recording().keys.assign(c.bytes.begin(), c.bytes.end());
    recording().keys.push_back('!');  // the next key must stay unread
    EXPECT_EQ(readKey(), c.key);
    EXPECT_EQ(recording().keys.size(), 1u);
}

// A zero byte makes the key 256 plus the next byte: 0x48 is 72, which gives 328. A lead byte
// becomes the high half, so 0x82 and 0xA0 give 0x82A0, and a zero after a lead byte still counts
// as its second half. The last four cases are high bytes that form a key alone.
INSTANTIATE_TEST_SUITE_P(
    Keys, ReadKey,
    ::testing::Values(
        KeyCase{"Letter", {'a'}, 'a'}, KeyCase{"CtrlC", {3}, 3}, KeyCase{"Enter", {13}, 13},
        KeyCase{"Esc", {27}, 27}, KeyCase{"Up", {0, 0x48}, 328}, KeyCase{"Delete", {0, 0x53}, 339},
        KeyCase{"CtrlInsert", {0, 0x92}, 402}, KeyCase{"F1", {0, 0x3B}, 315},
        KeyCase{"DoubleByte", {0x82, 0xA0}, 0x82A0}, KeyCase{"LeadThenZero", {0x82, 0}, 0x8200},
        KeyCase{"LeadE0", {0xE0, 0x40}, 0xE040}, KeyCase{"LeadFC", {0xFC, 0x4B}, 0xFC4B},
        KeyCase{"HalfWidthKatakana", {0xB1}, 0xB1}, KeyCase{"ByteA0", {0xA0}, 0xA0},
        KeyCase{"Byte80", {0x80}, 0x80}, KeyCase{"ByteFD", {0xFD}, 0xFD}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadKeyWait, FlushesBeforeWaitingForTheKey) {
    recording().clear();
    recording().keys = {0, 0x48};
    readKey();
    // One flush comes before the first byte, and none between the two bytes of the key.
    EXPECT_EQ(recording().events, "FKK");
}

TEST(ReadKeyWait, EndOfInputPassesThrough) {
    recording().clear();
    EXPECT_THROW(readKey(), platform::InputEnded);
}

TEST(ReadKeyWait, RawGetkeyReadsTheKeyboard) {
    conversionEngine().skipStartup();
    recording().clear();
    recording().keys = {0x88, 0x9F};
    TtyCannaInputR input(80, 25);
    EXPECT_EQ(input.rawGetkey(), 0x889F);
}

// Keys the keyboard has at once go into the line together: the run and the rest of the
// line are written once, where one key at a time rewrites the rest after each.
TEST(ReadKeyWait, KeysTheKeyboardHasAtOnceAreInsertedTogether) {
    conversionEngine().skipStartup();
    const std::vector<int> keys = {1, 'a', 'b', 'c', 13};
    const struct {
        bool typedAhead;
        std::string written;
    } cases[] = {
        {true, "xy\b\babcxy\b\bxy\n"},
        {false, "xy\b\baxy\b\bbxy\b\bcxy\b\bxy\n"},
    };
    for (const auto& c : cases) {
        recording().clear();
        recording().keys.assign(keys.begin(), keys.end());
        recording().typedAhead = c.typedAhead;
        TtyCannaInputR input(80, 25);
        EXPECT_STREQ(input.readLine("xy"), "abcxy");
        EXPECT_EQ(recording().bytes, c.written);
    }
}

}  // namespace
