// The REXX entry function called in-process as Regina calls it, with the real terminal
// layer reading keys from a pipe and writing to another.
#include <gtest/gtest.h>
#include <pthread.h>
#include <rexxsaa.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>

#include "conversion/conversion_engine.h"
#include "entry/exported_functions.h"
#include "entry/the_input.h"
#include "platform/console.h"
#include "tests/console/entry_call.h"
#include "tests/support/failing_heap.h"

namespace {

class LibraryLoaded : public ::testing::Environment {
  public:
    void SetUp() override {
        setenv("QUORLINE_ESC_DELAY", "20", 1);
        conversionEngine().skipStartup();  // no conversion server in unit tests
        ASSERT_EQ(libraryInitTerm(0), 1u);
    }
    void TearDown() override {
        EXPECT_EQ(libraryInitTerm(1), 1u);
        // Every history entry, and everything any line or failure left, is released.
        EXPECT_EQ(heapBlocksInUse(), 0u);
    }
};

// GoogleTest owns and deletes the environment. The variable exists so that the registration runs
// as an initializer, before the tests start.
[[maybe_unused]] const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new LibraryLoaded);

// 255 bytes and the closing zero take exactly the 256 bytes of the buffer. SetUp() filled it with
// '#', so the zero at 255 must come from the call.
TEST_F(EntryCall, LineOf255BytesFillsTheInterpretersBuffer) {
    const std::string line(255, 'x');
    type(line + "\r");
    ASSERT_EQ(call({"> "}), 0u);
    EXPECT_EQ(result.strptr, buffer);
    EXPECT_EQ(returned(), line);
    EXPECT_EQ(result.strptr[255], 0);
}

// With its closing zero this line needs 257 bytes, one more than the buffer has. The block is then
// the caller's to free, which the fixture does with RexxFreeMemory(). The last byte differs from
// the others, so that a line cut short or shifted shows.
TEST_F(EntryCall, LineOf256BytesComesInANewBlock) {
    const std::string line = std::string(255, 'y') + "z";
    type(line + "\r");
    ASSERT_EQ(call({"> "}), 0u);
    EXPECT_NE(result.strptr, buffer);
    EXPECT_EQ(returned(), line);
    EXPECT_EQ(result.strptr[256], 0);
}

TEST_F(EntryCall, PromptAndInitialTextAreShown) {
    type("!\r");
    ASSERT_EQ(call({"P> ", "init"}), 0u);
    EXPECT_EQ(returned(), "init!");
    const std::string shown = output();
    EXPECT_NE(shown.find("P> init!"), std::string::npos) << shown;
}

// A null in the list becomes an RXSTRING without a string that still counts as an argument, so
// "abc" stays the second one. The output of all four calls is searched at once for a '>'.
TEST_F(EntryCall, OmittedArgumentsShowNothing) {
    struct Case {
        std::initializer_list<const char*> arguments;
        const char* line;
    };
    for (const Case& c : {Case{{}, "k"}, Case{{nullptr, "abc"}, "abck"}, Case{{""}, "k"},
                          Case{{nullptr, nullptr}, "k"}}) {
        type("k\r");
        ASSERT_EQ(call(c.arguments), 0u);
        EXPECT_EQ(returned(), c.line);
    }
    const std::string shown = output();
    EXPECT_EQ(shown.find('>'), std::string::npos) << shown;
    EXPECT_NE(shown.find("abck"), std::string::npos) << shown;
}

// The arguments are built by hand because call() measures them with strlen() and can express
// neither case. Length 3 must stop before "XX", and the zero within length 4 must end the text at
// "de".
TEST_F(EntryCall, ArgumentIsTakenUpToItsLengthOrFirstZero) {
    const char unterminated[] = {'a', 'b', 'c', 'X', 'X'};
    const char withZero[] = "de\0f";
    RXSTRING argv[2] = {{0, nullptr}, {3, const_cast<char*>(unterminated)}};
    type("\r");
    ASSERT_EQ(quorline("QUORLINE", 2, argv, "SESSION", &fresh()), 0u);
    EXPECT_EQ(returned(), "abc");
    argv[1] = {4, const_cast<char*>(withZero)};
    type("\r");
    ASSERT_EQ(quorline("QUORLINE", 2, argv, "SESSION", &fresh()), 0u);
    EXPECT_EQ(returned(), "de");
}

// Both keys give return code 0 and a zero-terminated empty string. The equal block counts show
// that neither the cancelled nor the empty line went into the history.
TEST_F(EntryCall, EscapeAndEmptyLineReturnEmptyString) {
    for (const char* keysTyped : {"abc\x1b", "\r"}) {
        const std::size_t blocks = heapBlocksInUse();
        type(keysTyped);
        ASSERT_EQ(call({"> "}), 0u);
        EXPECT_EQ(result.strlength, 0u);
        EXPECT_EQ(result.strptr[0], 0);
        EXPECT_EQ(heapBlocksInUse(), blocks) << "nothing kept for " << keysTyped;
    }
    // output() closes the writing end of the screen pipe, so it has to come after the last call.
    EXPECT_NE(output().find("> abc\n"), std::string::npos) << "a cancelled line ends the row";
}

TEST_F(EntryCall, HistoryCarriesOverToTheNextCall) {
    type("remembered\r");
    ASSERT_EQ(call({"> "}), 0u);
    type("\x1b[A\r");
    ASSERT_EQ(call({"> "}), 0u);
    EXPECT_EQ(returned(), "remembered");
}

// endInput() stands between type() and call(): its thread hangs up once the call has read
// "partial". The line has no Enter, so the call can end only by the hang-up.
TEST_F(EntryCall, EndOfInputFailsTheCall) {
    type("partial");
    endInput();
    const std::size_t blocks = heapBlocksInUse();
    EXPECT_NE(call({"> "}), 0u);
    EXPECT_EQ(result.strlength, 0u);
    EXPECT_EQ(heapBlocksInUse(), blocks);
    EXPECT_NE(output().find("> partial\n"), std::string::npos);
}

// Any heap request may fail: the call then returns the empty string or fails with a
// code, and never throws or leaks.
TEST_F(EntryCall, OutOfMemoryAtAnyPointFailsCleanly) {
    bool sawFailure = false;
    for (int successes = 0; successes < 12; ++successes) {
        const std::size_t blocks = heapBlocksInUse();
        // The text is the same in each round, so a line left over from an earlier round gives the
        // same result as the one typed now.
        type("line\r");
        armHeapFailure(successes);
        const APIRET rc = call({"> "});
        // A failure that struck is no longer armed. This is read before disarming, which would
        // hide the difference, and disarming comes at once so that the checks below cannot run
        // into the failure.
        const bool failed = heapFailureArmed() == false;
        disarmHeapFailure();
        if (rc != 0) {
            sawFailure = true;
            EXPECT_EQ(result.strlength, 0u);
            // The count is compared only after a failed call, because a successful one may keep a
            // history entry.
            EXPECT_EQ(heapBlocksInUse(), blocks) << successes;
        } else if (result.strlength == 0) {
            EXPECT_TRUE(failed);  // no edit buffer: only the prompt was written
        } else {
            EXPECT_EQ(returned(), "line");
        }
        // A line left unread (no buffer) is read by the next call instead.
    }
    EXPECT_TRUE(sawFailure) << "a history entry that cannot be had fails the call";
}

// A secret long enough that the edit buffer grows while it is typed.
std::string secretText() {
    std::string text;
    while (text.size() < 400) text += "Zq7!";
    return text;
}
bool secretReleased = false;
void lookForSecret(const unsigned char* block, std::size_t size) {
    const char mark[] = "Zq7!Zq7!";
    if (std::search(block, block + size, mark, mark + 8) != block + size) secretReleased = true;
}

TEST_F(EntryCall, SecretLeavesNoCopyInTheBlocksItReleases) {
    for (const char* echo : {static_cast<const char*>(nullptr), "*"}) {
        const std::string secret = secretText();
        type(secret + "\r");
        secretReleased = false;
        RXSTRING argv[2] = {{4, const_cast<char*>("pw> ")}, {1, const_cast<char*>(echo)}};
        watchReleasedBlocks(lookForSecret);
        const APIRET rc = quorlineSecret("QUORLINESECRET", echo ? 2 : 1, argv, "S", &fresh());
        watchReleasedBlocks(nullptr);
        ASSERT_EQ(rc, 0u);
        EXPECT_EQ(returned(), secret);
        EXPECT_FALSE(secretReleased) << "a block of the line went back unwiped";
    }
    const std::string shown = output();
    EXPECT_EQ(shown.find("Zq7"), std::string::npos);
    EXPECT_NE(shown.find("pw> ****"), std::string::npos);
}

// volatile sig_atomic_t is a type that a signal handler may write without undefined behavior.
volatile std::sig_atomic_t signalSeen = 0;
void noteSignal(int sig) {
    signalSeen = sig;
}

// The call returns as a cancelled line: the host's handler has the signal, and what the
// host makes of it (Regina's HALT) is what the program sees, not a failed call.
TEST_F(EntryCall, SignalWhileReadingReturnsEmptyAndReachesHostHandler) {
    struct sigaction host {};
    host.sa_handler = noteSignal;
    struct sigaction old {};
    sigaction(SIGTERM, &host, &old);
    signalSeen = 0;

    const pthread_t reader = pthread_self();
    std::thread sender([this, reader] {
        // The prompt reaches the screen when the key is awaited, inside the session.
        std::string seen;
        char c;
        while (seen.find("> ") == std::string::npos && read(screen[0], &c, 1) == 1) seen += c;
        pthread_kill(reader, SIGTERM);
    });
    const APIRET rc = call({"> "});
    sender.join();
    sigaction(SIGTERM, &old, nullptr);

    EXPECT_EQ(rc, 0u);
    EXPECT_EQ(result.strlength, 0u);
    EXPECT_EQ(signalSeen, SIGTERM) << "the host's handler runs after the session";
}

}  // namespace
