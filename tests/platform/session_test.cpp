// Sessions on a real pseudo-terminal: the test plays the terminal on the master side.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/console.h"
#include "platform/terminal/raw_mode.h"
#include "platform/terminal/terminal_keyboard.h"

namespace {

// What reached the read end of a descriptor until nothing more came within the time given.
std::string readWithin(int fd, int milliseconds) {
    std::string got;
    pollfd p{fd, POLLIN, 0};
    while (poll(&p, 1, milliseconds) > 0) {
        char buffer[8192];
        ssize_t n = read(fd, buffer, sizeof buffer);
        // Once the other end has closed, poll keeps reporting the descriptor as ready, so an end
        // of file or a read error has to leave the loop or it would spin.
        if (n <= 0) break;
        got.append(buffer, n);
    }
    return got;
}

// The test holds the master side and plays the terminal, while the keyboard and the output are
// attached to the slave side. Both objects outlive a test, so a test that attaches them elsewhere
// has to put the slave back before it ends.
class PseudoTerminal : public testing::Test {
  protected:
    void SetUp() override {
        winsize size{};
        size.ws_col = 72;
        size.ws_row = 20;
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
        // Taken before a session exists: the modes that a finished session must have put back.
        tcgetattr(slave, &before);
        platform::keyboard().attach(slave);
        platform::attachOutput(slave);
        setenv("LANG", "ja_JP.UTF-8", 1);
    }
    void TearDown() override {
        // Detached before the descriptors are closed, so that the shared keyboard and output do
        // not keep a number the system may hand out again.
        platform::keyboard().attach(-1);
        platform::attachOutput(-1);
        close(master);
        close(slave);
    }
    void type(const std::string& bytes) {
        // A short write fails the test, but the assertion returns from this helper alone and the
        // calling test goes on.
        ASSERT_EQ(write(master, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    // What the program wrote to the terminal within the time given.
    std::string screenBytes(int milliseconds = 50) { return readWithin(master, milliseconds); }
    // Compares the flag groups that raw mode is expected to touch, and VMIN. Control flags and the
    // other control characters are not looked at.
    bool sameModes(const termios& a, const termios& b) {
        return a.c_lflag == b.c_lflag && a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag &&
               a.c_cc[VMIN] == b.c_cc[VMIN];
    }

    int master = -1, slave = -1;
    termios before{};
};

TEST_F(PseudoTerminal, RawModeWhileTheSessionLivesAndRestoredAfter) {
    {
        platform::TerminalSession session;
        termios during{};
        tcgetattr(slave, &during);
        EXPECT_FALSE(during.c_lflag & (ECHO | ICANON));
        EXPECT_TRUE(during.c_lflag & ISIG);  // the terminal's signal keys stay its own
        EXPECT_FALSE(during.c_iflag & (ICRNL | IXON));
        EXPECT_TRUE(during.c_oflag & OPOST);
        EXPECT_EQ(session.columns(), 72);
        EXPECT_EQ(session.rows(), 20);
        type("\r\n\x7f\xe6\x97\xa5\33[A");
        // Enter stays 13 because ICRNL is off, and the line feed stays 10. DEL (7F) arrives as a
        // backspace, 8. The three UTF-8 bytes of 日 become the Shift_JIS pair 93 FA, and the up
        // arrow's escape sequence becomes the pair 0, 48 hex.
        int expected[] = {13, 10, 8, 0x93, 0xFA, 0, 0x48};
        for (int byte : expected) EXPECT_EQ(platform::keyboard().readByte(), byte);
    }
    termios after{};
    tcgetattr(slave, &after);
    EXPECT_TRUE(sameModes(before, after));
}

TEST_F(PseudoTerminal, RestoredWhenAnExceptionLeaves) {
    // Unwinding destroys the session before the catch block is entered, so the modes read below
    // are those its destructor left.
    try {
        platform::TerminalSession session;
        throw std::runtime_error("out");
    } catch (const std::runtime_error&) {
    }
    termios after{};
    tcgetattr(slave, &after);
    EXPECT_TRUE(sameModes(before, after));
}

TEST_F(PseudoTerminal, OutsideSignalInterruptsTheWaitAndHandlersComeBack) {
    // Static, because a lambda used as a signal handler can capture nothing.
    static volatile sig_atomic_t hostSaw = 0;
    struct sigaction host {
    }, previous{};
    host.sa_handler = [](int sig) { hostSaw = sig; };
    // The host asks for interrupted calls to be restarted; the keyboard's wait has to end all the
    // same.
    host.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &host, &previous);
    int caught = 0;
    try {
        platform::TerminalSession session;
        std::thread sender([] {
            // Gives the main thread time to block in readByte, so that the signal meets a wait
            // already under way.
            usleep(30000);
            kill(getpid(), SIGTERM);
        });
        try {
            platform::keyboard().readByte();
        } catch (...) {
            // The thread must be joined before the exception leaves its scope, since destroying a
            // joinable std::thread ends the process. The rethrown exception then destroys the
            // session on its way to the outer catch.
            sender.join();
            throw;
        }
        sender.join();
    } catch (const platform::InputInterrupted& interrupted) {
        caught = interrupted.signal;
    }
    EXPECT_EQ(caught, SIGTERM);
    EXPECT_EQ(hostSaw, 0);  // recorded only, not yet the host's
    termios after{};
    tcgetattr(slave, &after);
    EXPECT_TRUE(sameModes(before, after));
    // Sent anew now that the session is gone and the host's handler is installed again, so this
    // time the host sees it.
    platform::raiseAgain(caught);
    EXPECT_EQ(hostSaw, SIGTERM);
    sigaction(SIGTERM, &previous, nullptr);
}

TEST_F(PseudoTerminal, SignalEndsTheLineEvenWhileInputKeepsComing) {
    static volatile sig_atomic_t hostSaw = 0;
    struct sigaction host {
    }, previous{};
    host.sa_handler = [](int sig) { hostSaw = sig; };
    sigaction(SIGTERM, &host, &previous);
    constexpr int total = 1 << 16;
    std::atomic<bool> stop{false};
    auto paste = [&] {
        const std::string piece(1024, 'p');
        for (int sent = 0; sent < total && !stop;) {
            pollfd p{master, POLLOUT, 0};
            // The short limit lets the loop look at stop again even when the terminal's queue is
            // full and nobody reads it any more.
            if (poll(&p, 1, 10) <= 0) continue;
            ssize_t n = write(master, piece.data(), piece.size());
            if (n > 0) sent += int(n);
        }
    };
    int caught = 0, read = 0;
    std::thread paster;
    try {
        platform::TerminalSession session;
        paster = std::thread(paste);
        // Waits for the first pasted byte, so the signal is raised with input already flowing.
        EXPECT_EQ(platform::keyboard().readByte(), 'p');
        raise(SIGTERM);
        // Bytes the keyboard has already taken in are still handed out; the signal shows at its
        // next read of the descriptor. The first 'p' came from a chunk, which leaves at most
        // chunkSize - 1 more, hence the bound below. If the signal went unnoticed, the loop would
        // run out and caught would stay 0.
        for (; read < total - 1; ++read) platform::keyboard().readByte();
    } catch (const platform::InputInterrupted& interrupted) {
        caught = interrupted.signal;
    }
    // Set before the join: with the session over nothing drains the terminal, and the paster would
    // go on trying to send the rest.
    stop = true;
    paster.join();
    EXPECT_EQ(caught, SIGTERM);
    EXPECT_LT(read, int(platform::TerminalKeyboard::chunkSize)) << "at the next read";
    EXPECT_EQ(hostSaw, 0);
    sigaction(SIGTERM, &previous, nullptr);
    // Empties the kernel's queue for the slave; the attach below then takes care of what the
    // keyboard itself still holds.
    tcflush(slave, TCIFLUSH);
    platform::keyboard().attach(slave);  // drops what was left unread
}

TEST_F(PseudoTerminal, SignalAfterTheLastKeyReachesTheHostAtSessionEnd) {
    static volatile sig_atomic_t hostSaw = 0;
    struct sigaction host {
    }, previous{};
    host.sa_handler = [](int sig) { hostSaw = sig; };
    sigaction(SIGINT, &host, &previous);
    {
        platform::TerminalSession session;
        // raise returns after the handler has run in this thread, so the 0 below means the session
        // held the signal back, not that it was late. The session's end then passes it on.
        raise(SIGINT);
        EXPECT_EQ(hostSaw, 0);
    }
    EXPECT_EQ(hostSaw, SIGINT);
    sigaction(SIGINT, &previous, nullptr);
}

TEST_F(PseudoTerminal, HangUpEndsInput) {
    platform::TerminalSession session;
    close(master);
    // Gives TearDown a valid descriptor to close in place of the one closed here.
    master = open("/dev/null", O_RDONLY);
    EXPECT_THROW(platform::keyboard().readByte(), platform::InputEnded);
}

// A text file piped in ends its lines with CR LF: one line end each, also when the pair
// is split between two lines' reads. On a terminal, Enter then Ctrl-J are two keys.
TEST_F(PseudoTerminal, CrLfFromAPipeEndsOneLine) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(write(ends[1], "a\r\nb\r\n\n", 7), 7);
    // With the write end closed the pipe comes to an end after the seven bytes; otherwise the
    // second session's loop would wait for more and not see InputEnded.
    close(ends[1]);
    platform::keyboard().attach(ends[0]);
    std::string got;
    {
        platform::TerminalSession session;
        // Two reads take "a" and CR and stop in the middle of the first pair. The next session has
        // to drop the LF that belongs to it, then reads "b", CR, drops that pair's LF too, and
        // hands out the last LF, which follows no CR.
        for (int i = 0; i < 2; ++i) got += static_cast<char>(platform::keyboard().readByte());
    }
    {
        platform::TerminalSession session;
        try {
            for (;;) got += static_cast<char>(platform::keyboard().readByte());
        } catch (const platform::InputEnded&) {
        }
    }
    EXPECT_EQ(got, "a\rb\r\n") << "a lone LF stays a key";
    platform::keyboard().attach(slave);
    close(ends[0]);

    platform::TerminalSession session;
    type("\r\n");
    EXPECT_EQ(platform::keyboard().readByte(), '\r');
    EXPECT_EQ(platform::keyboard().readByte(), '\n');
}

TEST_F(PseudoTerminal, CursorReportGivesTheStartColumnAndKeepsTypedAheadKeys) {
    std::thread terminal([&] {
        // Collected across reads, as the query may arrive in pieces.
        std::string asked;
        while (asked.find("\33[6n") == std::string::npos) asked += screenBytes(5);
        // The report sits between typed keys: "ab" before it and "c" after it must come out as
        // keys, in order, with the report taken out.
        type("ab\33[3;17Rc");
    });
    // Set before the session is made, because its constructor sends the query and waits for the
    // answer. The keyboard is shared, so the limit is shortened again afterwards for later tests.
    platform::terminalKeyboard().setCursorReportTimeout(10000);  // generous
    platform::TerminalSession session;
    terminal.join();
    platform::terminalKeyboard().setCursorReportTimeout(100);
    // The terminal counts columns from 1 and the session from 0, so column 17 gives 16.
    EXPECT_EQ(session.startColumn(), 16);
    EXPECT_EQ(platform::keyboard().readByte(), 'a');
    EXPECT_EQ(platform::keyboard().readByte(), 'b');
    EXPECT_EQ(platform::keyboard().readByte(), 'c');
}

TEST_F(PseudoTerminal, LostCursorReportNeitherHangsNorLosesKeysAndALateOneIsSwallowed) {
    type("xy");
    {
        platform::TerminalSession session;  // the terminal never answers in time
        EXPECT_EQ(session.startColumn(), 0);
        EXPECT_EQ(platform::keyboard().readByte(), 'x');
        // This report comes after the session has given up waiting and settled for column 0. "y"
        // was queued before it and "z" follows it, so the reads below step across the report.
        type("\33[9;9Rz");
        EXPECT_EQ(platform::keyboard().readByte(), 'y');
        EXPECT_EQ(platform::keyboard().readByte(), 'z');
    }
}

TEST_F(PseudoTerminal, OutputIsOnTheScreenBeforeTheWaitAndTranslated) {
    platform::TerminalSession session;
    // Read away here so that the comparison in the thread sees nothing but the translated
    // character.
    screenBytes();  // the cursor query
    platform::standardOutput().putText(0x93);
    platform::standardOutput().putText(0xFA);
    platform::standardOutput().flush();
    std::thread terminal([&] {
        // The key is typed after this read is over, so the main thread's wait cannot end before
        // the output has been looked for.
        EXPECT_EQ(screenBytes(500), "\xe6\x97\xa5");
        type("k");
    });
    EXPECT_EQ(platform::keyboard().readByte(), 'k');
    terminal.join();
}

// The terminal is asked where the cursor went; keys typed ahead of its answer are handed
// out at once, not after the next key.
TEST_F(PseudoTerminal, ResizeReachesTheHandlerWithTheNewSizeAndCursorRow) {
    std::thread answer([&] {
        std::string asked;
        while (asked.find("\33[6n") == std::string::npos) asked += screenBytes(5);
        type("\33[1;1R");
    });
    platform::terminalKeyboard().setCursorReportTimeout(10000);  // generous
    platform::TerminalSession session;
    answer.join();
    int columns = 0, rows = 0, cursorRow = 0;
    session.onResize([&](int c, int r, int row) {
        columns = c, rows = r, cursorRow = row;
        // A recognisable sequence for the terminal thread to look for: it shows that what the
        // handler writes reaches the screen.
        platform::standardOutput().putSequence("\33[s\33[31H\33[K\33[u");
    });
    winsize size{};
    size.ws_col = 90;
    size.ws_row = 31;
    ASSERT_EQ(ioctl(master, TIOCSWINSZ, &size), 0);
    raise(SIGWINCH);  // the kernel signals only the terminal's foreground group
    std::atomic<bool> shown{false};
    std::thread terminal([&] {
        std::string got;
        // Bounded, unlike the loop above, so that a missing query makes the test fail and not
        // hang.
        for (int i = 0; i < 200 && got.find("\33[6n") == std::string::npos; ++i)
            got += screenBytes(10);
        type("k\33[7;3R");
        for (int i = 0; i < 100 && got.find("\33[31H\33[K") == std::string::npos; ++i)
            got += screenBytes(10);
        shown = got.find("\33[31H\33[K") != std::string::npos;
        // Longer than the 300 ms allowed for "k": a keyboard that handed it out only when "z" came
        // would take over 400 ms and fail the check.
        usleep(400000);
        type("z");  // so that a keyboard that missed the typed-ahead key still ends
    });
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(platform::keyboard().readByte(), 'k');
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300));
    terminal.join();
    EXPECT_EQ(platform::keyboard().readByte(), 'z');
    platform::terminalKeyboard().setCursorReportTimeout(100);
    EXPECT_TRUE(shown);
    EXPECT_EQ(columns, 90);
    EXPECT_EQ(rows, 31);
    // The row is passed on as the terminal reported it, counted from 1, while the start column is
    // counted from 0.
    EXPECT_EQ(cursorRow, 7);
    EXPECT_EQ(session.columns(), 90);
    EXPECT_EQ(session.rows(), 31);
}

// A storm of resizes while keys are queued: the keys come out in order while the storm
// still goes on (not after it), and the resizes are taken as a few, one cursor round
// trip each, with a terminal that answers each question only after 50 ms.
TEST_F(PseudoTerminal, StormOfResizesNeverHoldsQueuedKeys) {
    std::atomic<bool> done{false}, stormOver{false};
    std::atomic<int> questions{0};
    std::thread terminal([&] {
        std::string asked;
        while (!done) {
            asked += screenBytes(5);
            for (std::size_t at; (at = asked.find("\33[6n")) != std::string::npos;) {
                // The query is four bytes long. Cutting off up to its end keeps a partial query
                // for the next read, and several queries in one read are answered one by one.
                asked.erase(0, at + 4);
                ++questions;
                usleep(50000);
                type("\33[1;1R");
            }
        }
    });
    {
        platform::TerminalSession session;
        int resizes = 0;
        session.onResize([&](int, int, int) { ++resizes; });
        std::thread storm([&] {
            // 800 signals a millisecond apart last at least 0.8 s. One question for each would far
            // exceed the limit of 30 checked at the end.
            for (int i = 0; i < 800; ++i) {
                raise(SIGWINCH);
                usleep(1000);
            }
            stormOver = true;
        });
        const std::string keys = "abcdefghij";
        type(keys);
        for (char key : keys) EXPECT_EQ(platform::keyboard().readByte(), key);
        EXPECT_FALSE(stormOver) << "the keys waited for the storm to end";
        storm.join();
        // On a busy machine all the keys may be queued before the first resize: it then
        // waits for the next read, which takes it before the key typed now.
        type("z");
        EXPECT_EQ(platform::keyboard().readByte(), 'z');
        EXPECT_GE(resizes, 1);
    }
    // Set after the session has ended, so its questions are answered for as long as it lives.
    done = true;
    terminal.join();
    EXPECT_LE(questions, 30);  // a round trip takes 50 ms of the storm's second, or more
}

// As the conversion start-up sets it: written out when 5120 bytes are buffered and at
// a line feed, not before. (Output to a pipe: a terminal may be sent only the changes.)
TEST_F(PseudoTerminal, LineBufferedOutputWritesAtFullBufferAndLineFeed) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    platform::attachOutput(ends[1]);
    auto written = [&] { return readWithin(ends[0], 20); };
    {
        platform::TerminalSession session;
        platform::ConsoleStream& out = platform::standardOutput();
        out.setLineBuffered(5120);
        std::string text;
        // 5119 bytes are one short of the limit, so nothing may be written yet; the 'z' is byte
        // 5120 and sends them all. The 'y' then starts an empty buffer and waits for the line
        // feed.
        for (int i = 0; i < 5119; ++i) text += static_cast<char>('a' + i % 26);
        for (char c : text) out.putText(c);
        EXPECT_EQ(written(), "");
        out.putText('z');
        EXPECT_EQ(written(), text + "z") << "the full buffer is written out";
        out.putText('y');
        EXPECT_EQ(written(), "");
        out.putLineFeed();
        EXPECT_EQ(written(), "y\n") << "a line feed writes out";
    }
    // Moved back to the slave before the pipe is closed, so the shared output is not left on a
    // closed descriptor.
    platform::attachOutput(slave);
    close(ends[0]);
    close(ends[1]);
}

// What a host's handler of a fatal signal found: the terminal's local modes while it ran.
volatile sig_atomic_t hostCalls = 0;
tcflag_t modesSeenByHost = 0;
int hostTerminal = -1;

// Runs inside the signal, so it just records what it finds for the test to check afterwards.
// hostTerminal has to be set before the signal is raised.
void hostHandler(int) {
    termios now{};
    tcgetattr(hostTerminal, &now);
    modesSeenByHost = now.c_lflag;
    hostCalls = hostCalls + 1;
}

void hostInfoHandler(int sig, siginfo_t*, void*) {
    hostHandler(sig);
}

// The two ways a host can install a handler, with one argument or with SA_SIGINFO and three. The
// name becomes part of the test's name, so it must be made of letters and digits.
struct HostForm {
    const char* name;
    bool withInfo;
};

class FatalSignalWithHostHandler : public PseudoTerminal,
                                   public testing::WithParamInterface<HostForm> {};

TEST_P(FatalSignalWithHostHandler, RunsWithTheModesPutBackAndTheLineGoesOnAfter) {
    struct sigaction host {
    }, previous{};
    if (GetParam().withInfo) {
        host.sa_sigaction = hostInfoHandler;
        host.sa_flags = SA_SIGINFO;
    } else {
        host.sa_handler = hostHandler;
    }
    sigaction(SIGUSR1, &host, &previous);
    // Reset because both forms run through the same globals.
    hostCalls = 0;
    hostTerminal = slave;
    {
        platform::TerminalSession session;
        // Unlike SIGTERM and SIGINT above, this signal reaches the host while the session lives:
        // the old modes are put back, the host's handler runs, and the line's modes are set again,
        // all before raise returns.
        raise(SIGUSR1);
        EXPECT_EQ(hostCalls, 1);
        EXPECT_EQ(modesSeenByHost, before.c_lflag);
        termios during{};
        tcgetattr(slave, &during);
        EXPECT_FALSE(during.c_lflag & (ECHO | ICANON)) << "the line's modes again";
    }
    struct sigaction after {};
    // Puts the earlier action back and, in the same call, fetches the one the session left in
    // place.
    sigaction(SIGUSR1, &previous, &after);
    // On Linux sa_handler and sa_sigaction share their storage, so this comparison holds for both
    // forms.
    EXPECT_EQ(after.sa_handler, host.sa_handler) << "the host's handler is back";
    // Still 1: the end of the session does not deliver the signal a second time.
    EXPECT_EQ(hostCalls, 1);
}

INSTANTIATE_TEST_SUITE_P(Session, FatalSignalWithHostHandler,
                         testing::Values(HostForm{"Handler", false}, HostForm{"WithInfo", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PseudoTerminal, FatalSignalWithoutHandlerEndsTheProcessWithTheModesPutBack) {
    screenBytes();
    // The statement runs in a child process that shares this pseudo-terminal, so the modes it
    // leaves and the bytes it writes can be checked from here after its death.
    EXPECT_EXIT(
        {
            platform::TerminalSession session;
            raise(SIGALRM);
        },
        testing::KilledBySignal(SIGALRM), "");
    termios after{};
    tcgetattr(slave, &after);
    EXPECT_TRUE(sameModes(before, after));
    const std::string written = screenBytes();
    EXPECT_EQ(written.substr(written.size() - 2), "\r\n") << "the row ends";
}

TEST_F(PseudoTerminal, IgnoredFatalSignalStaysIgnored) {
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    {
        platform::TerminalSession session;
        // raise simply returns. Had the session put a handler of its own over SIG_IGN, the signal
        // could end the process or take the terminal out of the line's modes.
        raise(SIGPIPE);
        termios during{};
        tcgetattr(slave, &during);
        EXPECT_FALSE(during.c_lflag & ICANON);
    }
    sigaction(SIGPIPE, &previous, nullptr);
}

TEST(RawModes, FromCookedModes) {
    termios cooked{};
    cooked.c_lflag = ECHO | ICANON | ISIG | IEXTEN;
    cooked.c_iflag = ICRNL | IXON;
    cooked.c_oflag = OPOST | ONLCR;
    termios raw = platform::RawMode::rawFrom(cooked);
    EXPECT_EQ(raw.c_lflag, tcflag_t(ISIG));  // intr, quit and susp stay the terminal's
    EXPECT_EQ(raw.c_iflag, 0u);
    // Output processing is kept, so a line feed still returns the cursor to the start of the row.
    EXPECT_EQ(raw.c_oflag, tcflag_t(OPOST | ONLCR));
    // A read waits for at least one byte.
    EXPECT_EQ(raw.c_cc[VMIN], 1);
}

}  // namespace
