// Writes held for output that belongs together: whatever the stream is asked meanwhile
// (line feeds of a line-buffered stream, flushes, a full buffer), it goes out in one
// write at the release. Each write is one packet on a SOCK_SEQPACKET socket, so the
// packets read are the write calls made.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/terminal/terminal_output.h"

namespace {

class HeldWrites : public testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends), 0);
        int size = 1 << 20;  // room for the whole listing in one packet
        setsockopt(ends[1], SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
        out.setDescriptor(ends[1]);
        out.setReducing(GetParam());
        out.setScreen(80, 0);
        out.setLineBuffered(5120);  // as the conversion start-up sets it
    }
    void TearDown() override {
        out.writeOut();
        packets();
        close(ends[0]);
        close(ends[1]);
    }

    // The writes that arrived since the last call, one string each.
    std::vector<std::string> packets() {
        std::vector<std::string> got;
        pollfd p{ends[0], POLLIN, 0};
        std::vector<char> buffer(1 << 20);
        while (poll(&p, 1, 0) > 0) {
            ssize_t n = recv(ends[0], buffer.data(), buffer.size(), 0);
            if (n <= 0) break;
            got.emplace_back(buffer.data(), static_cast<std::size_t>(n));
        }
        return got;
    }

    // rows rows of 79 letters, each ended by a line feed, with a flush after some.
    void writeRows(int rows) {
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < 79; ++c) out.putText('a' + (r + c) % 26);
            out.putLineFeed();
            if (r % 7 == 0) out.flush();
        }
    }

    int ends[2] = {-1, -1};
    platform::TerminalOutput out;
};

TEST_P(HeldWrites, ListingOfManyRowsGoesOutInOneWrite) {
    out.holdWrites();
    writeRows(1000);  // 80,000 bytes: past the buffer's size and the reduced stream's fold
    out.writeText("Q> ");
    out.flush();
    EXPECT_TRUE(packets().empty()) << "written while held";
    out.releaseWrites();
    const std::vector<std::string> sent = packets();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("Q> "), std::string::npos);
    if (!GetParam()) {
        EXPECT_EQ(sent[0].size(), 1000u * 80 + 3);
    }
}

TEST_P(HeldWrites, WithoutTheHoldEachLineFeedWritesOut) {
    writeRows(3);
    EXPECT_EQ(packets().size(), 3u);
}

TEST_P(HeldWrites, InnerReleaseKeepsHolding) {
    out.holdWrites();
    out.holdWrites();
    writeRows(5);
    out.releaseWrites();
    EXPECT_TRUE(packets().empty()) << "written at the inner release";
    out.releaseWrites();
    EXPECT_EQ(packets().size(), 1u);
    writeRows(2);
    EXPECT_EQ(packets().size(), 2u) << "still held after the outer release";
}

TEST_P(HeldWrites, ReleaseWithNothingDueLeavesTheTextToTheNextFlush) {
    out.holdWrites();
    out.putText('x');
    out.releaseWrites();
    EXPECT_TRUE(packets().empty());
    out.flush();
    EXPECT_EQ(packets().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Streams, HeldWrites, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Reduced" : "Plain");
                         });

}  // namespace
