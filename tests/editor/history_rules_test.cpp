/*
 * Checks which accepted lines the editor's history keeps under a limit and under duplicate
 * filtering, and how they travel to a store and back from a file. Scripted keys are played on one
 * RecordingEditor owned by the fixture, and the history's texts are then compared, oldest first.
 * The file tests add a temporary file to that fixture; where they check what was written, they
 * load it into a second editor, so the texts compared come from the file and not from memory.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/heap.h"
#include "editor/history_file_store.h"
#include "tests/editor/key_run.h"

namespace {

// A store that only notes what it was told.
struct NotingStore : HistoryStore {
    // The notes go to the caller's vector, because the store itself is moved into the editor and
    // out of the test's reach.
    explicit NotingStore(std::vector<std::string>& lines) : kept(lines) {}
    void keep(const char* text, int32_t length) noexcept override {
        kept.emplace_back(text, static_cast<std::size_t>(length));
    }
    std::vector<std::string>& kept;
};

char* heapCopy(const std::string& text) {
    auto* block = static_cast<char*>(heapAllocate(text.size() + 1));
    std::memcpy(block, text.c_str(), text.size() + 1);
    return block;
}

class HistoryRulesTest : public testing::Test {
  protected:
    // A limit of 0 drops nothing: the duplicate test keeps three entries under it.
    void rules(int32_t limit, bool ignoreDuplicates) {
        HistoryRules r;
        r.limit = limit;
        r.ignoreDuplicates = ignoreDuplicates;
        editor.setHistoryRules(r);
    }
    void acceptAll(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) acceptTyped(editor, line);
    }

    RecordingEditor editor;
};

TEST_F(HistoryRulesTest, ALimitDropsTheOldest) {
    acceptAll({"1", "2", "3", "4"});
    // Set with four lines already stored, so the limit has to trim the list at once and not at the
    // next accepted line.
    rules(3, false);
    EXPECT_EQ(editor.historyTexts(), (std::vector<std::string>{"2", "3", "4"}));
    acceptAll({"5"});
    EXPECT_EQ(editor.historyTexts(), (std::vector<std::string>{"3", "4", "5"}));
    EXPECT_EQ(editor.historyCount(), 3);
    // The setup presses walk back over 5, 4 and 3; the fourth finds nothing older and must leave 3
    // shown.
    const KeyRun run = runKeys(editor, nullptr, {key::up, key::up, key::up}, {key::up});
    EXPECT_EQ(run.after.line, "3");
}

// The entry being shown is the one the limit drops when its line is accepted again.
TEST_F(HistoryRulesTest, AcceptingTheOldestWhileAtTheLimit) {
    rules(2, false);
    acceptAll({"old", "new"});
    editor.setScript({key::up, key::up, key::enter});
    const char* line = editor.run(nullptr);
    ASSERT_NE(line, nullptr);
    EXPECT_STREQ(line, "old");
    EXPECT_EQ(editor.historyTexts(), (std::vector<std::string>{"new", "old"}));
    EXPECT_EQ(editor.historyCursor(), nullptr);
}

TEST_F(HistoryRulesTest, IgnoringDuplicatesKeepsOnlyChangesOfTheNewest) {
    rules(0, true);
    acceptAll({"same", "same", "other", "same"});
    EXPECT_EQ(editor.historyTexts(), (std::vector<std::string>{"same", "other", "same"}));
    // A repeat recalled with Up and accepted: the returned line stays the history's.
    editor.setScript({key::up, key::enter});
    const char* line = editor.run(nullptr);
    // Both sides are char pointers, so this compares addresses: an equal copy of the text would
    // not pass.
    EXPECT_EQ(line, editor.historyTop()->text);
    EXPECT_EQ(editor.historyCount(), 3);
    EXPECT_FALSE(editor.hasScratch());
}

TEST_F(HistoryRulesTest, TheStoreIsToldWhatIsStoredAndNothingRestored) {
    std::vector<std::string> kept;
    rules(0, true);
    editor.attachHistoryStore(std::make_unique<NotingStore>(kept));
    // The store is already attached, so a restore that reported its line would show up in kept. 13
    // counts the text without its terminator.
    editor.restoreHistory(heapCopy("from the file"), 13);
    acceptAll({"a", "a", "b", ""});
    EXPECT_EQ(kept, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(editor.historyTexts(), (std::vector<std::string>{"from the file", "a", "b"}));
}

class HistoryFileStoreTest : public HistoryRulesTest {
  protected:
    HistoryFileStoreTest() {
        char name[] = "/tmp/quorline-store-XXXXXX";
        // mkstemp writes the final name into the array and creates the file, so the path exists,
        // empty, before a test starts.
        close(mkstemp(name));
        path = name;
    }
    ~HistoryFileStoreTest() override { unlink(path.c_str()); }

    std::string path;
};

TEST_F(HistoryFileStoreTest, RestoresTheNewestLinesUpToTheLimit) {
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // it is loaded. Blank lines give no entries, and a backslash followed by n becomes one newline
    // inside an entry.
    std::ofstream(path) << "oldest\n\nkept\n\nline\\nfeed\n\n";
    rules(2, false);
    HistoryFileStore(path, 2).loadInto(editor);
    EXPECT_EQ(editor.historyTexts(), (std::vector<std::string>{"kept", "line\nfeed"}));
}

TEST_F(HistoryFileStoreTest, AcceptedLinesReachTheFileAndComeBack) {
    auto store = std::make_unique<HistoryFileStore>(path, 0);
    editor.attachHistoryStore(std::move(store));
    acceptAll({"a\\b", "\x93\xfa"});
    RecordingEditor later;
    // The first store is still attached here, so accepted lines must be readable before it is
    // destroyed.
    HistoryFileStore(path, 0).loadInto(later);
    EXPECT_EQ(later.historyTexts(), (std::vector<std::string>{"a\\b", "\x93\xfa"}));
}

// A zero byte is a byte of the entry like any other: accepted again, the entry keeps it,
// and so does the line the file gets.
TEST_F(HistoryFileStoreTest, AZeroByteInAnEntryIsKeptWhenItIsAcceptedAgain) {
    std::ofstream(path) << "a\\x00b\n";
    auto store = std::make_unique<HistoryFileStore>(path, 0);
    store->loadInto(editor);
    editor.attachHistoryStore(std::move(store));
    editor.setScript({key::up, key::enter});
    ASSERT_NE(editor.run(nullptr), nullptr);
    // The length is given because a string built from the bare literal would end at the zero byte,
    // leaving only "a".
    const std::string entry("a\0b", 3);
    EXPECT_EQ(editor.historyTexts(), (std::vector<std::string>{entry, entry}));
    RecordingEditor later;
    HistoryFileStore(path, 0).loadInto(later);
    EXPECT_EQ(later.historyTexts(), (std::vector<std::string>{entry, entry}));
}

TEST_F(HistoryFileStoreTest, AFileThatCannotBeReadRestoresNothing) {
    HistoryFileStore("/", 0).loadInto(editor);
    EXPECT_EQ(editor.historyCount(), 0);
}

}  // namespace
