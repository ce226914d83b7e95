/*
 * Makes chosen heap requests fail while a line editor is at work and checks that a failed step
 * either changes nothing or ends the line as a cancel would, without leaking a block. Tests arm a
 * countdown that lets a given number of requests through and fails the next, play keys or call a
 * command, disarm it, then compare the editor's state and the count of blocks in use with what was
 * there before. The countdown lives outside the editor objects, so it has to be disarmed before
 * normal work goes on.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/editor/key_run.h"
#include "tests/support/completion_files.h"
#include "tests/support/failing_heap.h"

namespace {

using Keys = std::vector<KeyCode>;

class HeapFault : public ::testing::Test {
  protected:
    // Covers a test that stopped while the countdown was still armed; otherwise the next test's
    // requests would use it up.
    void TearDown() override { disarmHeapFailure(); }

    // Plays keys; the heap request number `successes` after key `armAt` was handed out fails.
    void playArmed(const char* initial, const Keys& keys, std::size_t armAt, int successes) {
        editor.setScript(keys);
        editor.beforeKey = [=](RecordingEditor&, std::size_t index) {
            // The hook runs just before the key with this zero-based index is returned: with a, b,
            // c, Enter and armAt 3, the countdown covers what Enter requests.
            if (index == armAt) armHeapFailure(successes);
        };
        // Taken after earlier lines were accepted, so their history entries count on both sides of
        // the comparison.
        baseline = heapBlocksInUse();
        EXPECT_THROW(editor.readLine(initial), MallocError);
        // acceptTyped sets no hook of its own, so a hook left here would arm the failure again in
        // a later line.
        editor.beforeKey = nullptr;
        disarmHeapFailure();
    }

    // The object is as a cancelled line leaves it, and nothing leaked.
    void expectCancelledCleanly() {
        EXPECT_EQ(editor.bufferPointer(), nullptr);
        EXPECT_EQ(editor.classPointer(), nullptr);
        EXPECT_EQ(editor.historyCursor(), nullptr);
        EXPECT_EQ(editor.historyCursorIndex(), -1);
        EXPECT_FALSE(editor.hasScratch());
        EXPECT_EQ(editor.ends, editor.starts);
        EXPECT_EQ(heapBlocksInUse(), baseline);
    }

    RecordingEditor editor;
    std::size_t baseline = 0;
};

TEST_F(HeapFault, NoBufferMeansNoLine) {
    // Opening a line takes two requests; 0 fails the first and 1 the second, when the first block
    // must be given back.
    for (int successes : {0, 1}) {
        RecordingEditor fresh({'a', key::enter});
        const std::size_t before = heapBlocksInUse();
        armHeapFailure(successes);
        // Without its buffers the line never starts, so the result is null, whereas a failure in a
        // running line throws MallocError.
        EXPECT_EQ(fresh.readLine("shown?"), nullptr);
        disarmHeapFailure();
        EXPECT_EQ(fresh.output.size(), 0u);
        EXPECT_EQ(fresh.starts, 0);
        EXPECT_EQ(fresh.ends, 0);
        EXPECT_EQ(heapBlocksInUse(), before);
    }
}

TEST_F(HeapFault, FailedGrowthLeavesLineAndScreenAsTheyWere) {
    // Either array may be the one that cannot grow.
    for (int successes : {0, 1}) {
        // 160 one-byte characters fill the starting capacity exactly, so the next insertion has to
        // grow both arrays.
        RecordingEditor full(Keys(160, 'f'));
        bool threw = false;
        LineState before, after;
        std::size_t written = 0;
        full.beforeKey = [&](RecordingEditor& e, std::size_t index) {
            // The hook also runs when the script is used up, so index 160 means all 160 keys have
            // been played and the line is still open.
            if (index != 160) return;
            before = e.state();
            const std::size_t mark = e.output.size();
            armHeapFailure(successes);
            try {
                // Called directly rather than through a key, so the exception can be caught here
                // and the line goes on.
                e.insertChar(key::sjis(0x82, 0xA0));
            } catch (const MallocError&) {
                threw = true;
            }
            disarmHeapFailure();
            after = e.state();
            written = e.output.size() - mark;
            e.insertChar('z');  // with memory the same insertion works
        };
        full.run(nullptr);
        EXPECT_TRUE(threw);
        EXPECT_EQ(after.line, before.line);
        EXPECT_EQ(after.classes, before.classes);
        EXPECT_EQ(after.pos, before.pos);
        EXPECT_EQ(after.capacity, 160);
        EXPECT_EQ(written, 0u);
        EXPECT_EQ(full.stateAtEnd.line, std::string(160, 'f') + "z");
    }
}

TEST_F(HeapFault, FailedGrowthEndsTheLineCleanly) {
    acceptTyped(editor, "kept");
    Keys keys(160, 'f');
    keys.push_back('g');
    // Index 160 is the 'g', the first character that does not fit.
    playArmed(nullptr, keys, 160, 0);
    expectCancelledCleanly();
    EXPECT_EQ(editor.historyTexts(), std::vector<std::string>{"kept"});
}

TEST_F(HeapFault, FailedFinalResizeStoresNothing) {
    acceptTyped(editor, "kept");
    // Index 3 is Enter, and its first request fails, so "abc" must not reach the history.
    playArmed(nullptr, {'a', 'b', 'c', key::enter}, 3, 0);
    expectCancelledCleanly();
    EXPECT_EQ(editor.historyTexts(), std::vector<std::string>{"kept"});
    EXPECT_EQ(editor.historyCount(), 1);
}

TEST_F(HeapFault, FailedHistoryEntryStoresNothing) {
    acceptTyped(editor, "kept");
    // Up and Down enter and leave browsing before Enter at index 5. Enter's first request, the
    // resize, is granted and the second, for the entry, fails, so the resized text must be
    // released too.
    playArmed(nullptr, {'a', 'b', 'c', key::up, key::down, key::enter}, 5, 1);
    expectCancelledCleanly();
    EXPECT_EQ(editor.historyTexts(), std::vector<std::string>{"kept"});
}

TEST_F(HeapFault, FailedScratchEntryLeavesTheHistoryIdle) {
    acceptTyped(editor, "kept");
    // Up needs at least two requests here, and either may fail. The same editor is used again, so
    // each pass depends on the one before having left it idle.
    for (int successes : {0, 1}) {
        playArmed(nullptr, {'a', key::up}, 1, successes);
        expectCancelledCleanly();
        EXPECT_EQ(editor.historyTexts(), std::vector<std::string>{"kept"});
    }
    // The next line browses as usual.
    const KeyRun run = runKeys(editor, nullptr, {'n'}, {key::up, key::down});
    EXPECT_EQ(run.after.line, "n");
}

// A failed table request is not reported by an exception: the key keeps its default command, and a
// later bindKey can still succeed.
TEST_F(HeapFault, BindKeyWithoutATableKeepsTheBinding) {
    armHeapFailure(0);
    editor.bindKey(key::ctrlG, &LineInput::killLine);
    disarmHeapFailure();
    EXPECT_EQ(editor.privateTable(), nullptr);
    EXPECT_TRUE(editor.keyBinding(key::ctrlG) == &LineInput::ignoreKey);
    editor.bindKey(key::ctrlG, &LineInput::killLine);
    EXPECT_TRUE(editor.keyBinding(key::ctrlG) == &LineInput::killLine);
}

// A Tab whose request fails does nothing, on the line and on the screen; once it has
// every block, it completes against all the names, never against some of them.
TEST_F(HeapFault, TabWithoutABlockDoesNothing) {
    CompletionFiles files;
    // With an empty root the words would be "/re" and the like, completed against the real root
    // directory.
    ASSERT_FALSE(files.root.empty());
    struct Case {
        const char* word;
        const char* completed;
    };
    for (const Case& c : {Case{"/re", "/report"}, Case{"/s", "/sub/"}, Case{"/report2", "/report2"},
                          Case{"/x", "/x"}}) {
        const std::string word = files.root + c.word;
        const std::size_t before = heapBlocksInUse();
        bool completedWithoutFailure = false;
        // Two requests for the line's buffers, then the Tab's.
        for (int granted = 2; granted < 40 && !completedWithoutFailure; ++granted) {
            SCOPED_TRACE(word + ", request " + std::to_string(granted + 1) + " fails");
            armHeapFailure(granted);
            const KeyRun run = runKeys(nullptr, keysOf(word), {key::tab});
            // Must be read before disarming. A countdown still armed was not used up, so every
            // request was granted and the completed word is expected.
            completedWithoutFailure = heapFailureArmed();
            disarmHeapFailure();
            const std::string expected = completedWithoutFailure ? files.root + c.completed : word;
            EXPECT_EQ(run.after.line, expected);
            EXPECT_EQ(run.after.pos, run.after.len);
            EXPECT_EQ(heapBlocksInUse(), before);
        }
        EXPECT_TRUE(completedWithoutFailure) << word;
    }
}

// The editor is destroyed owning a private key table and two history entries, after a line that
// was cancelled while browsing.
TEST_F(HeapFault, EverythingIsReleasedWithTheEditor) {
    const std::size_t before = heapBlocksInUse();
    {
        RecordingEditor scoped;
        scoped.bindKey(7, &LineInput::killLine);
        for (const char* line : {"one", "two"}) {
            Keys keys = keysOf(line);
            keys.push_back(key::enter);
            scoped.setScript(keys);
            scoped.run(nullptr);
        }
        scoped.setScript({'x', key::up});
        scoped.run(nullptr);
    }
    EXPECT_EQ(heapBlocksInUse(), before);
}

}  // namespace
