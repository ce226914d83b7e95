/*
 * Exercises HistoryFile on real files: appended lines must come back whole and in order, and a
 * file that grows past twice the limit must shrink to its newest lines. Each test gets a directory
 * of its own, removed afterwards. The helpers contents and lines read the file directly, so checks
 * made through them do not rest on the class's own read. The last tests append from several
 * processes at once.
 */
#include "platform/history/history_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using platform::HistoryFile;

class HistoryFileTest : public testing::Test {
  protected:
    HistoryFileTest() {
        // A writable array is needed because mkdtemp replaces the X's in place.
        char name[] = "/tmp/quorline-history-XXXXXX";
        directory = mkdtemp(name);
        path = directory + "/history";
    }
    ~HistoryFileTest() override { std::filesystem::remove_all(directory); }

    std::string contents() const {
        std::ifstream in(path, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    void write(const std::string& text) const { std::ofstream(path, std::ios::binary) << text; }
    // A last line without its line feed is returned as well, so the count does not show whether
    // the file ends properly.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        std::istringstream in(contents());
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }

    std::string directory;
    std::string path;
};

TEST_F(HistoryFileTest, AppendsLinesToAPrivateFileAndReadsThemBack) {
    HistoryFile file(path);
    std::string content = "left";
    EXPECT_TRUE(file.read(content));  // missing: empty
    EXPECT_EQ(content, "");
    EXPECT_TRUE(file.append("one", 10));
    EXPECT_TRUE(file.append("two", 10));
    EXPECT_TRUE(file.read(content));
    EXPECT_EQ(content, "one\ntwo\n");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(HistoryFileTest, ARelativeNameKeepsItsFileWhenTheDirectoryChanges) {
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(directory.c_str()), 0);
    // The name must be resolved here, at construction. Resolved at the append, after the change to
    // /, it would mean /history.
    HistoryFile file("history");
    ASSERT_EQ(chdir("/"), 0);
    EXPECT_TRUE(file.append("kept", 10));
    ASSERT_EQ(chdir(here), 0);
    EXPECT_EQ(contents(), "kept\n");
}

TEST_F(HistoryFileTest, WhatCannotBeReadOrWrittenFails) {
    std::string content;
    EXPECT_FALSE(HistoryFile(directory).read(content));
    EXPECT_FALSE(HistoryFile(directory).append("x", 10));
    EXPECT_FALSE(HistoryFile(directory + "/missing/history").append("x", 10));
}

TEST_F(HistoryFileTest, ALineLeftUnfinishedStaysALineOfItsOwn) {
    write("abc");
    // The unfinished line has to be ended first; a plain append would give abcx.
    EXPECT_TRUE(HistoryFile(path).append("x", 10));
    EXPECT_EQ(contents(), "abc\nx\n");
}

TEST_F(HistoryFileTest, PastTwiceTheLimitOnlyTheNewestStay) {
    write("1\n2\n3\n4\n5\n");
    chmod(path.c_str(), 0640);
    HistoryFile file(path);
    EXPECT_TRUE(file.append("6", 3));
    EXPECT_EQ(lines().size(), 6u);
    // With a limit of 3 the trim starts past 6 lines: the append of 6 made exactly six and left
    // them, while 7 makes seven and cuts them to 5, 6, 7. Three more appends then fit before 11
    // trims again.
    EXPECT_TRUE(file.append("7", 3));
    EXPECT_EQ(contents(), "5\n6\n7\n");
    for (const char* line : {"8", "9", "10"}) EXPECT_TRUE(file.append(line, 3));
    EXPECT_EQ(lines().size(), 6u);
    EXPECT_TRUE(file.append("11", 3));
    EXPECT_EQ(contents(), "9\n10\n11\n");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // A single entry shows that the trims left no temporary copy beside the history.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory), {}), 1);
}

// The lines a read counted are not counted again by the append after it, and still count.
TEST_F(HistoryFileTest, TheLinesAReadCountedCountTowardsTheTrim) {
    write("1\n2\n3\n4\n5");
    HistoryFile file(path);
    std::string content;
    ASSERT_TRUE(file.read(content));
    EXPECT_TRUE(file.append("6", 3));  // the unfinished 5 ended first: six lines
    EXPECT_EQ(lines().size(), 6u);
    EXPECT_TRUE(file.append("7", 3));
    EXPECT_EQ(contents(), "5\n6\n7\n");
}

// Two programs append in turn: each counts the other's lines too.
TEST_F(HistoryFileTest, LinesOfAnotherWriterCountTowardsTheTrim) {
    HistoryFile mine(path), theirs(path);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(mine.append("m" + std::to_string(i), 3));
        EXPECT_TRUE(theirs.append("t" + std::to_string(i), 3));
    }
    EXPECT_EQ(lines().size(), 6u);
    // The seventh line in the file but only the fourth from mine, so its own appends alone would
    // not reach the trim.
    EXPECT_TRUE(mine.append("m4", 3));
    EXPECT_EQ(contents(), "m3\nt3\nm4\n");
    // Written to the replaced file, t4 would be lost with it. The file now at path holds three
    // lines, so this fourth one trims nothing.
    EXPECT_TRUE(theirs.append("t4", 3));  // theirs waits on the file the trim replaced
    EXPECT_EQ(contents(), "m3\nt3\nm4\nt4\n");
}

TEST_F(HistoryFileTest, ThroughALinkTheTrimKeepsTheLink) {
    const std::string target = directory + "/real";
    std::ofstream(target) << "1\n2\n3\n4\n";
    ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
    // Five lines are past twice 2, so this append trims. A new file renamed onto path itself would
    // take the link's place and leave the target untrimmed.
    EXPECT_TRUE(HistoryFile(path).append("5", 2));
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(contents(), "4\n5\n");
}

// Writers in separate processes at once; each line of each writer in its own order.
void appendFromProcesses(const std::string& path, int writers, int each, std::size_t keep) {
    std::vector<pid_t> children;
    for (int w = 0; w < writers; ++w) {
        const pid_t child = fork();
        if (child == 0) {
            HistoryFile file(path);
            for (int i = 0; i < each; ++i)
                if (!file.append("writer " + std::to_string(w) + " line " + std::to_string(i),
                                 keep))
                    _exit(1);
            // Returning instead would let the child run the rest of the test and then the
            // fixture's destructor, removing the directory under the other writers.
            _exit(0);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
}

void expectWholeLinesInOrder(const std::vector<std::string>& lines, int writers) {
    std::vector<int> last(writers, -1);
    for (const std::string& line : lines) {
        int w = -1, i = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "writer %d line %d", &w, &i), 2) << line;
        ASSERT_TRUE(w >= 0 && w < writers) << line;
        EXPECT_GT(i, last[w]) << line;
        last[w] = i;
    }
}

TEST_F(HistoryFileTest, ProgramsAppendingAtOnceLoseNothing) {
    // The 1200 lines stay below the 2000 that a limit of 1000 allows, so no trim runs and a
    // missing line is a real loss.
    appendFromProcesses(path, 4, 300, 1000);
    const std::vector<std::string> all = lines();
    EXPECT_EQ(all.size(), 1200u);
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), 1200u);
    expectWholeLinesInOrder(all, 4);
}

TEST_F(HistoryFileTest, ProgramsTrimmingAtOnceLeaveWholeLines) {
    // Here trims run often: past 100 lines the file is cut to 50, so it must end between those two
    // sizes.
    appendFromProcesses(path, 4, 300, 50);
    const std::vector<std::string> kept = lines();
    EXPECT_GE(kept.size(), 50u);
    EXPECT_LE(kept.size(), 100u);
    expectWholeLinesInOrder(kept, 4);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory), {}), 1);
}

}  // namespace
