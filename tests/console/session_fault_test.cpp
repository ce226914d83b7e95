// A whole session of quorline calls with one heap request failing, for every request the
// session makes in turn: each line's buffers and their growth, the history entries, the
// scratch entry of browsing and the blocks of file-name completion.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <rexxsaa.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "entry/the_input.h"
#include "platform/memory/dos_alloc_mem.h"
#include "tests/console/entry_call.h"
#include "tests/support/completion_files.h"
#include "tests/support/failing_heap.h"
#include "tests/support/virtual_screen.h"

namespace {

// The stored entries of an editor, oldest first, read through the protected fields.
struct HistoryPeek : Histories {
    static std::vector<std::string> texts(const Histories& history) {
        std::vector<std::string> all;
        for (const HistoryNode* node = history.*(&HistoryPeek::top); node; node = node->prev)
            all.insert(all.begin(), std::string(node->text, node->length));
        return all;
    }
};

const std::string up = "\x1b[A";
const std::string down = "\x1b[B";

// One call of the session: its keys and the lines it may return. The first is the line
// when every request succeeds; the others are allowed only when a request of this call
// failed and the key that needed it did nothing.
struct Step {
    const char* what;
    std::string initial;  // empty: no initial text
    std::string keys;
    std::vector<std::string> lines;
};

std::vector<Step> sessionSteps(const std::string& dir) {
    const std::string longInitial(300, 'i');
    const std::string paste(600, 'p');
    return {
        {"short line", "", "alpha\r", {"alpha"}},
        {"second line", "", "beta\r", {"beta"}},
        {"long initial text", longInitial, "\r", {longInitial}},
        {"paste that grows the buffer", "", paste + "\r", {paste}},
        {"browsing back and forth", "", "ga" + up + up + down + down + "mma\r", {"gamma"}},
        {"two completions",
         "",
         dir + "/s\t " + dir + "/re\t1\r",
         {dir + "/sub/ " + dir + "/report1", dir + "/s " + dir + "/report1",
          dir + "/sub/ " + dir + "/re1"}},
        {"cancel while browsing", "", "x" + up + "\x1b", {""}},
        {"empty line", "", "\r", {""}},
    };
}

class SessionFault : public EntryCall {
  protected:
    // Fresh pipes: keys a failed call left unread are dropped with the old ones.
    // The screen is read without blocking, so that readScreen gives what the last call wrote.
    void reconnect() {
        closePipes();
        connect();
        fcntl(screen[0], F_SETFL, O_NONBLOCK);
    }

    APIRET callStep(const Step& step) {
        type(step.keys);
        if (step.initial.empty()) return call({"> "});
        return call({"> ", step.initial.c_str()});
    }

    // The screen after a call, as the rows of an 80-column terminal joined.
    static std::string shown(const std::string& output) {
        VirtualScreen terminal(25, 80);
        terminal.feedSequence(output);
        std::string rows;
        for (int row = 0; row <= terminal.cursorRow(); ++row) rows += terminal.row(row, 80);
        return rows.substr(0, rows.find_last_not_of(' ') + 1);
    }
};

// Every outcome a failed request may have: the call fails with a code and no result;
// or, for the edit buffer at the start of a call, the call returns the empty string
// having written only the prompt; or the key that needed the block does nothing. In
// every case the lines accepted before are all kept and no block is lost; the session
// then goes on with the heap working again and the editor works as before.
TEST_F(SessionFault, EveryRequestOfASessionMayFail) {
    CompletionFiles dir;
    ASSERT_FALSE(dir.root.empty());
    const std::vector<Step> steps = sessionSteps(dir.root);
    TtyCannaInputR& input = theInput();

    bool completedWithoutFailure = false;
    int failedCalls = 0, emptyCalls = 0, idleKeys = 0;
    for (int successes = 0; successes < 1000 && !completedWithoutFailure; ++successes) {
        SCOPED_TRACE("request " + std::to_string(successes + 1) + " fails");
        const std::size_t blocksBefore = heapBlocksInUse();
        std::vector<std::string> history = HistoryPeek::texts(input);
        const std::size_t entriesBefore = history.size();
        reconnect();
        armHeapFailure(successes);
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            const bool armed = heapFailureArmed();
            const APIRET rc = callStep(step);
            const bool failedHere = armed && !heapFailureArmed();
            const std::string output = readScreen();
            if (rc != 0) {
                ++failedCalls;
                EXPECT_TRUE(failedHere) << "a call fails only for a failed request";
                EXPECT_EQ(rc, ERROR_NOT_ENOUGH_MEMORY);
                EXPECT_EQ(result.strlength, 0u);
                reconnect();
            } else if (failedHere && output == "> ") {
                ++emptyCalls;  // no buffer: only the prompt, no line feed, keys unread
                EXPECT_EQ(result.strlength, 0u);
                reconnect();
            } else {
                ASSERT_EQ(result.strptr[result.strlength], 0);
                const std::string line = returned();
                if (line != step.lines[0]) {
                    ++idleKeys;
                    EXPECT_TRUE(failedHere) << line;
                    const bool allowed =
                        std::find(step.lines.begin(), step.lines.end(), line) != step.lines.end();
                    EXPECT_TRUE(allowed) << line;
                }
                if (!line.empty()) {
                    EXPECT_EQ(shown(output), "> " + line) << "the screen shows the line";
                    history.push_back(line);
                }
            }
            ASSERT_EQ(HistoryPeek::texts(input), history);
        }
        completedWithoutFailure = heapFailureArmed();
        disarmHeapFailure();
        EXPECT_EQ(heapBlocksInUse(), blocksBefore + 2 * (history.size() - entriesBefore))
            << "blocks beyond a node and a text per accepted line";
    }
    EXPECT_TRUE(completedWithoutFailure) << "the session never ran without a failure";
    // Each outcome was met at least once, so the sweep reached every kind of request.
    EXPECT_GT(failedCalls, 0);
    EXPECT_GT(emptyCalls, 0);
    EXPECT_GT(idleKeys, 0);
}

}  // namespace
