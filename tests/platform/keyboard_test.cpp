#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/encoding/codeset.h"
#include "platform/terminal/terminal_keyboard.h"

namespace {

using platform::TerminalKeyboard;

// A keyboard reading the read end of a pipe that the test writes.
class PipeKeyboard : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(pipe(ends), 0);
        keyboard.setCodeset(platform::codesetNamed("UTF-8"));
        keyboard.attach(ends[0]);
    }
    void TearDown() override {
        close(ends[0]);
        if (ends[1] >= 0) close(ends[1]);
    }
    void send(const std::string& bytes) {
        ASSERT_EQ(write(ends[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    void endInput() {
        close(ends[1]);
        ends[1] = -1;
    }
    std::vector<int> take(int count) {
        std::vector<int> bytes;
        for (int i = 0; i < count; ++i) bytes.push_back(keyboard.readByte());
        return bytes;
    }

    int ends[2] = {-1, -1};
    TerminalKeyboard keyboard;
};

TEST_F(PipeKeyboard, LoneEscIsDecidedByTheDelayWhileInputStaysOpen) {
    keyboard.setEscapeDelay(20);
    send("\33");
    EXPECT_EQ(keyboard.readByte(), 27);
    send("x");
    EXPECT_EQ(keyboard.readByte(), 'x');
}

TEST_F(PipeKeyboard, SequenceSplitAcrossReadsIsStillOneKey) {
    keyboard.setEscapeDelay(2000);  // generous: the second half comes well within it
    std::thread writer([&] {
        send("\33");
        usleep(20000);
        send("[1;");
        usleep(20000);
        send("5Aq");
    });
    EXPECT_EQ(take(3), (std::vector<int>{0, 0x8D, 'q'}));
    writer.join();
}

TEST_F(PipeKeyboard, TypedCharactersArriveAsShiftJis) {
    send(
        "a\xe3\x81\x82\xef\xbd\xb1\xe2\x82\xac\xff"
        "b\n");  // あ, half-width ｱ, €, invalid
    EXPECT_EQ(take(6), (std::vector<int>{'a', 0x82, 0xA0, 0xB1, 'b', 10}));
}

// Whole keys as the decoder made them, and the same keys as the PC keyboard's bytes.
TEST_F(PipeKeyboard, KeysComeWholeOrAsTheirBytes) {
    send(
        "\xe3\x81\x82\33[A\xff"
        "b");  // あ, Up, an invalid byte, b
    EXPECT_EQ(keyboard.readKey(), 0x82A0);
    EXPECT_EQ(keyboard.readKey(), extendedKey(0x48));
    EXPECT_EQ(keyboard.readKey(), 'b');
    send("\xe3\x81\x82\33[A");
    EXPECT_EQ(take(4), (std::vector<int>{0x82, 0xA0, 0, 0x48}));
}

// Ready means the key is there at once: from bytes read already, never from the
// descriptor, and only whole (a lone Esc and half a character are not ready).
TEST_F(PipeKeyboard, KeyReadyOnlyForWholeKeysAlreadyRead) {
    keyboard.setEscapeDelay(20);
    send("ab\xe3\x81");
    EXPECT_FALSE(keyboard.keyReady());  // nothing read yet
    EXPECT_EQ(keyboard.readKey(), 'a');
    EXPECT_TRUE(keyboard.keyReady());
    EXPECT_EQ(keyboard.readKey(), 'b');
    send("\x82\33");
    EXPECT_FALSE(keyboard.keyReady());  // the rest of あ is in the pipe, not read
    EXPECT_EQ(keyboard.readCalls(), 1);
    EXPECT_EQ(keyboard.readKey(), 0x82A0);
    EXPECT_FALSE(keyboard.keyReady());  // Esc waits for its delay
    EXPECT_EQ(keyboard.readKey(), 27);
}

TEST_F(PipeKeyboard, EndOfInputAfterTheLastKey) {
    send("z\33");
    endInput();
    EXPECT_EQ(take(2), (std::vector<int>{'z', 27}));
    EXPECT_THROW(keyboard.readByte(), platform::InputEnded);
    EXPECT_THROW(keyboard.readByte(), platform::InputEnded);
}

TEST_F(PipeKeyboard, PasteIsReadInLargeChunks) {
    const std::string paste(100000, 'p');
    std::thread writer([&] {
        send(paste);
        endInput();
    });
    long before = keyboard.readCalls();
    for (std::size_t i = 0; i < paste.size(); ++i) ASSERT_EQ(keyboard.readByte(), 'p');
    writer.join();
    // The pipe may hand the bytes over in smaller pieces than asked for, never in many.
    EXPECT_LE(keyboard.readCalls() - before,
              2 * long(paste.size() / TerminalKeyboard::chunkSize) + 4);
}

TEST(EscapeDelay, FromEnvironment) {
    setenv("QUORLINE_ESC_DELAY", "25", 1);
    EXPECT_EQ(platform::escapeDelayFromEnvironment(), 25);
    setenv("QUORLINE_ESC_DELAY", "soon", 1);
    EXPECT_EQ(platform::escapeDelayFromEnvironment(), TerminalKeyboard::defaultEscapeDelay);
    unsetenv("QUORLINE_ESC_DELAY");
    EXPECT_EQ(platform::escapeDelayFromEnvironment(), 50);
}

}  // namespace
