// The count of what the stdin stream holds, with bytes pushed back into it: the keyboard
// takes that many without reading descriptor 0, and data input waits on the descriptor only
// when it is none.
#include "platform/terminal/shared_stdin.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// stdin reads a pipe holding the given bytes while the object lives. The pipe stays open
// and does not block: a read of descriptor 0 beyond them leaves the stream's error flag.
class PipedStdin {
  public:
    explicit PipedStdin(const std::string& bytes) {
        int ends[2];
        EXPECT_EQ(pipe(ends), 0);
        EXPECT_EQ(write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        writeEnd = ends[1];
        fcntl(ends[0], F_SETFL, O_NONBLOCK);
        saved = dup(0);
        dup2(ends[0], 0);
        close(ends[0]);
        clearerr(stdin);
    }
    ~PipedStdin() {
        EXPECT_FALSE(std::ferror(stdin)) << "descriptor 0 was read";
        close(writeEnd);
        while (std::getc(stdin) != EOF) {
        }
        clearerr(stdin);
        dup2(saved, 0);
        close(saved);
    }

  private:
    int saved = -1;
    int writeEnd = -1;
};

std::string takeAll() {
    unsigned char buffer[64];
    const std::size_t n = platform::takeFromStream(buffer, sizeof buffer);
    return std::string(reinterpret_cast<const char*>(buffer), n);
}

TEST(SharedStdin, CountsThePushedBackBytesAndTheBufferBehindThem) {
    PipedStdin piped("abcdef");
    ASSERT_EQ(std::getc(stdin), 'a');  // the stream holds the other five now
    EXPECT_EQ(platform::streamBuffered(), 5u);
    std::ungetc('x', stdin);  // not the byte read: the stream keeps it apart
    EXPECT_EQ(platform::streamBuffered(), 6u);
    ASSERT_EQ(std::getc(stdin), 'x');
    EXPECT_EQ(platform::streamBuffered(), 5u);
    std::ungetc('y', stdin);
    EXPECT_EQ(takeAll(), "ybcdef");
    EXPECT_EQ(platform::streamBuffered(), 0u);
}

TEST(SharedStdin, BytesHandedBackComeFirstInTheirOrder) {
    PipedStdin piped("abc");
    ASSERT_EQ(std::getc(stdin), 'a');
    const unsigned char unread[] = {'1', '2', '3'};
    platform::handBackToStream(unread, sizeof unread);
    EXPECT_EQ(platform::streamBuffered(), 5u);
    EXPECT_EQ(takeAll(), "123bc");
}

// Lines taken from the stream's buffer: one that starts in bytes handed back and goes on
// in the buffer, one longer than the buffer (read in several fills), a CR before the LF
// dropped and one elsewhere kept, an empty line. (A last line without its end: e2e.)
TEST(SharedStdin, LinesComeWholeAcrossHandedBackBytesAndBufferFills) {
    const std::string longLine(10000, 'x');
    PipedStdin piped("def\n" + longLine + "\r\n\na\rb\n");
    const unsigned char unread[] = {'a', 'b', 'c'};
    platform::handBackToStream(unread, sizeof unread);
    std::string line;
    for (const std::string& expected :
         {std::string("abcdef"), longLine, std::string(), std::string("a\rb")}) {
        ASSERT_TRUE(platform::readStreamLine(line));
        EXPECT_EQ(line, expected);
    }
}

}  // namespace
