// The history file against what a careless user or another user may put at its name: a
// FIFO, a device, a huge file, a link in a shared directory, and kills in the middle of
// a trim.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/history/history_file.h"

namespace {

using platform::HistoryFile;

constexpr uid_t otherUser = 65534;

std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Runs work in a child process and reports whether it ended, with status 0, within the
// time; a child still running then is killed.
bool finishesWithin(std::chrono::milliseconds limit, const std::function<bool()>& work) {
    const pid_t child = fork();
    if (child == 0) _exit(work() ? 0 : 1);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class HistoryTrapTest : public testing::Test {
  protected:
    HistoryTrapTest() {
        char name[] = "/tmp/quorline-traps-XXXXXX";
        directory = mkdtemp(name);
        path = directory + "/history";
    }
    ~HistoryTrapTest() override { std::filesystem::remove_all(directory); }

    std::string directory;
    std::string path;
};

// Neither a read nor an append waits on a FIFO or reads a device without end: each is
// refused at once as a file that cannot be used.
TEST_F(HistoryTrapTest, AFifoOrADeviceIsRefusedAtOnce) {
    const std::string fifo = directory + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& name : {fifo, std::string("/dev/zero"), std::string("/dev/full")}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(finishesWithin(std::chrono::seconds(2), [&name] {
            std::string content;
            HistoryFile file(name);
            return !file.read(content) && content.empty() && !file.append("x", 10);
        }));
    }
}

// Of a file past the bound only its newest lines are read: from the first line that starts
// within the bound's last bytes. The file is sparse, its zeros one long line the bound cuts.
TEST_F(HistoryTrapTest, OnlyTheLinesWithinTheBoundAreRead) {
    const std::string tail = "end of a long line\nnewest 1\nnewest 2\n";
    {
        std::ofstream out(path, std::ios::binary);
        out << "oldest\n";
    }
    ASSERT_EQ(truncate(path.c_str(), HistoryFile::readBound), 0);
    std::ofstream(path, std::ios::binary | std::ios::app) << tail;
    std::string content;
    HistoryFile file(path);
    ASSERT_TRUE(file.read(content));
    ASSERT_LT(content.size(), 100u);
    EXPECT_EQ(content, "newest 1\nnewest 2\n");
    EXPECT_TRUE(file.append("newest 3", 1000));
    const std::string after = contentsOf(path);
    ASSERT_EQ(after.size(), HistoryFile::readBound + tail.size() + 9);
    EXPECT_EQ(after.substr(HistoryFile::readBound), tail + "newest 3\n");
}

// A link that another user made in a sticky directory that everyone may write is not
// followed, wherever it stands in the path; the file it names is left as it was. The
// user's own link there is followed.
TEST_F(HistoryTrapTest, ALinkOfAnotherUserInASharedStickyDirectoryIsNotFollowed) {
    if (geteuid() != 0) GTEST_SKIP() << "making another user's link needs root";
    const std::string precious = directory + "/precious";
    const std::string lines = "root:x:0:0\nbin:x:1:1\nsys:x:2:2\nsync:x:3:3\n";
    std::ofstream(precious) << lines;
    const std::string shared = directory + "/shared";
    ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    const std::string fileLink = shared + "/history", directoryLink = shared + "/dir";
    ASSERT_EQ(symlink(precious.c_str(), fileLink.c_str()), 0);
    ASSERT_EQ(symlink(directory.c_str(), directoryLink.c_str()), 0);
    ASSERT_EQ(lchown(fileLink.c_str(), otherUser, otherUser), 0);
    ASSERT_EQ(lchown(directoryLink.c_str(), otherUser, otherUser), 0);
    for (const std::string& name : {fileLink, directoryLink + "/precious"}) {
        SCOPED_TRACE(name);
        HistoryFile file(name);
        std::string content;
        EXPECT_FALSE(file.read(content));
        EXPECT_EQ(content, "");
        EXPECT_FALSE(file.append("x", 1));
        EXPECT_EQ(contentsOf(precious), lines);
    }
    ASSERT_EQ(lchown(fileLink.c_str(), geteuid(), getegid()), 0);
    EXPECT_TRUE(HistoryFile(fileLink).append("mine", 1));
    EXPECT_EQ(contentsOf(precious), "mine\n");
    EXPECT_TRUE(std::filesystem::is_symlink(fileLink));
}

// Runs work in a child that the test traces and kills on entering its calls-th system
// call, so that the call never runs. False when work ended before that many calls.
bool killedAtSystemCall(int calls, const std::function<void()>& work) {
    const pid_t child = fork();
    if (child == 0) {
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        raise(SIGSTOP);
        work();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    int entered = 0;
    bool entering = true;
    int pass = 0;
    for (;;) {
        ptrace(PTRACE_SYSCALL, child, nullptr, reinterpret_cast<void*>(long{pass}));
        waitpid(child, &status, 0);
        if (WIFEXITED(status) || WIFSIGNALED(status)) return false;
        pass = 0;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            pass = WSTOPSIG(status);
            continue;
        }
        if (entering && ++entered == calls) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return true;
        }
        entering = !entering;
    }
}

// Every line of the file as stored (the line of zero bytes an in-place trim leaves
// aside) is whole, one of those appended, and comes once, in order.
void expectWholeLinesOnce(const std::string& raw, int appended) {
    int last = 0;
    for (const std::string& line : linesOf(raw)) {
        if (!line.empty() && line.find_first_not_of('\0') == std::string::npos) continue;
        int number = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "line %d", &number), 1) << line;
        EXPECT_EQ(line, "line " + std::to_string(number));
        EXPECT_GT(number, last) << raw;
        EXPECT_LE(number, appended);
        last = number;
    }
}

// The history's appends, a trim among them, killed before each of their system calls in
// turn: the file holds whole lines, each once, and reads back as the lines before the
// trim or after it. A later trim leaves nothing of an earlier one behind.
void expectTrimsSurviveKills(const std::string& directory, const std::string& path,
                             const std::function<void()>& asWriter) {
    constexpr std::size_t keep = 3;
    const std::string before = "line 1\nline 2\nline 3\nline 4\nline 5\nline 6\n";
    int calls = 1;
    for (;; ++calls) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << before;
        const bool killed = killedAtSystemCall(calls, [&] {
            asWriter();
            HistoryFile(path).append("line 7", keep);
        });
        SCOPED_TRACE("killed at system call " + std::to_string(calls));
        expectWholeLinesOnce(contentsOf(path), 7);
        std::string seen;
        ASSERT_TRUE(HistoryFile(path).read(seen));
        const std::vector<std::string> allowed = {before, before + "line 7\n",
                                                  "line 5\nline 6\nline 7\n"};
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), seen), allowed.end()) << seen;
        ASSERT_TRUE(finishesWithin(std::chrono::seconds(5), [&] {
            asWriter();
            HistoryFile file(path);
            for (int n = 8; n <= 14; ++n)
                if (!file.append("line " + std::to_string(n), keep)) return false;
            return true;
        }));
        expectWholeLinesOnce(contentsOf(path), 14);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory), {}), 1);
        if (!killed || testing::Test::HasFailure()) break;
    }
    EXPECT_GT(calls, 10);  // the kills did reach the trim
}

TEST_F(HistoryTrapTest, ATrimByRenameKilledAnywhereLeavesWholeLinesAndNoCopy) {
    expectTrimsSurviveKills(directory, path, [] {});
}

// A writer that may not make a file beside the history trims it in place.
TEST_F(HistoryTrapTest, ATrimInPlaceKilledAnywhereLeavesWholeLinesOnce) {
    if (geteuid() != 0) GTEST_SKIP() << "writing as another user needs root";
    std::ofstream(path) << "";
    ASSERT_EQ(chown(path.c_str(), otherUser, otherUser), 0);
    ASSERT_EQ(chown(directory.c_str(), otherUser, otherUser), 0);
    ASSERT_EQ(chmod(directory.c_str(), 0555), 0);
    expectTrimsSurviveKills(directory, path, [] {
        if (setgid(otherUser) != 0 || setuid(otherUser) != 0) _exit(2);
    });
    EXPECT_EQ(contentsOf(path)[0], '\0');  // the trims were made in place
}

// On a file system that takes whole blocks off a file's front, the in-place trim's line of
// zeros shrinks to less than a block.
TEST_F(HistoryTrapTest, ATrimInPlaceGivesBackTheDroppedBlocks) {
    if (geteuid() != 0) GTEST_SKIP() << "writing as another user needs root";
    const std::string padding(1000, 'p');
    std::string before;
    for (int n = 1; n <= 20; ++n) before += "line " + std::to_string(n) + padding + "\n";
    std::ofstream(path) << before;
    ASSERT_EQ(chown(path.c_str(), otherUser, otherUser), 0);
    ASSERT_EQ(chown(directory.c_str(), otherUser, otherUser), 0);
    ASSERT_EQ(chmod(directory.c_str(), 0555), 0);
    ASSERT_TRUE(finishesWithin(std::chrono::seconds(5), [&] {
        return setgid(otherUser) == 0 && setuid(otherUser) == 0 &&
               HistoryFile(path).append("line 21", 3);
    }));
    std::string seen;
    ASSERT_TRUE(HistoryFile(path).read(seen));
    EXPECT_EQ(seen, "line 19" + padding + "\nline 20" + padding + "\nline 21\n");
    struct stat status;
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    if (status.st_size == static_cast<off_t>(before.size() + 8)) GTEST_SKIP() << "no collapse here";
    EXPECT_LT(status.st_size, static_cast<off_t>(seen.size()) + status.st_blksize);
}

}  // namespace
