/*
 * Builds NameList objects from typed patterns and checks which names they hold, in which spelling
 * and with which attributes. One fixture searches a real temporary directory, where texts are
 * sorted before comparison because the disk's order is not fixed. The other installs a
 * FakeFindLayer, whose records show what was searched for and whether the handles were closed.
 * Lists from both are read through itemsOf, which checks their invariants as well.
 */
#include "search/name_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/os2_find.h"
#include "tests/search/fake_find_layer.h"
#include "tests/search/temp_directory.h"
#include "tests/support/failing_heap.h"

namespace {

using Items = std::vector<std::pair<std::string, uint32_t>>;

// The list as text and attributes, checking its invariants on the way.
Items itemsOf(const NameList& list) {
    Items items;
    // An empty list has a null array and a count of zero, never one without the other; a filled
    // one has a null pointer after its last item.
    EXPECT_EQ(list.count > 0, list.items != nullptr);
    if (!list.items) return items;
    EXPECT_EQ(list.items[list.count], nullptr);
    for (int i = 0; i < list.count; ++i)
        items.emplace_back(list.items[i]->text(), list.items[i]->attributes);
    return items;
}

std::vector<std::string> textsOf(const char* pattern) {
    std::vector<std::string> texts;
    // The list is a temporary that ends before the loop runs; itemsOf has copied its texts into
    // strings by then.
    for (const auto& item : itemsOf(NameList(pattern))) texts.push_back(item.first);
    std::sort(texts.begin(), texts.end());
    return texts;
}

using Texts = std::vector<std::string>;

class NameListOnDisk : public ::testing::Test {
  protected:
    TempDirectory dir;
    void SetUp() override {
        for (const char* name : {".profile", ".xinitrc", "a", "b"}) dir.file(name);
        dir.directory("dir");
        dir.file("dir/.profile");
    }
};

TEST_F(NameListOnDisk, LeavesDotEntriesOutUnlessThePatternAsksForThem) {
    EXPECT_EQ(textsOf("*"), (Texts{"a", "b", "dir"}));
    EXPECT_EQ(textsOf(".x*"), (Texts{".xinitrc"}));
    // The entry . is dropped even when the pattern asks for dot names, while .. stays.
    EXPECT_EQ(textsOf(".*"), (Texts{"..", ".profile", ".xinitrc"}));
    EXPECT_EQ(textsOf("dir/.*"), (Texts{"dir/..", "dir/.profile"}));
}

TEST_F(NameListOnDisk, KeepsTheDirectoryPartAsTyped) {
    EXPECT_EQ(textsOf("dir/.p*"), (Texts{"dir/.profile"}));
    EXPECT_EQ(textsOf("dir\\.p*"), (Texts{"dir\\.profile"}));
    EXPECT_EQ(textsOf("./d*"), (Texts{"./dir"}));
}

TEST_F(NameListOnDisk, KeepsTheTildeAndSearchesHome) {
    ScopedEnv home("HOME", (dir.path() + "/dir").c_str());
    EXPECT_EQ(textsOf("~/.p*"), (Texts{"~/.profile"}));
    // Without a separator the ~ stands for the home directory itself.
    EXPECT_EQ(itemsOf(NameList("~*")), (Items{{"~", FILE_DIRECTORY}}));
    // Only HOME's own name matches, however HOME ends.
    ScopedEnv endsInSlash("HOME", (dir.path() + "/dir/").c_str());
    EXPECT_EQ(itemsOf(NameList("~*")), (Items{{"~", FILE_DIRECTORY}}));
    // The root directory has no name of its own that an entry could match, so nothing stands for
    // the ~.
    ScopedEnv root("HOME", "/");
    EXPECT_EQ(itemsOf(NameList("~*")), Items{});
}

TEST_F(NameListOnDisk, IsEmptyForWhatCannotBeSearched) {
    EXPECT_EQ(textsOf("missing/*"), Texts{});
    EXPECT_EQ(textsOf("zz*"), Texts{});
    EXPECT_EQ(textsOf((std::string(300, 'a') + "*").c_str()), Texts{});
}

// Every kind of entry, not in the order of their names.
const Items everyKind = {{"Zeta", FILE_ARCHIVED},
                         {"alpha", FILE_HIDDEN | FILE_ARCHIVED},
                         {"sys", FILE_SYSTEM},
                         {"sub", FILE_DIRECTORY},
                         {"bare", 0},
                         {"\x95\x5c"
                          "abc",
                          FILE_ARCHIVED}};

std::vector<FakeFindLayer::Entry> entriesOf(const Items& items) {
    std::vector<FakeFindLayer::Entry> entries;
    for (const auto& item : items) entries.push_back({item.first, item.second});
    return entries;
}

class NameListOnFake : public ::testing::Test {
  protected:
    // The layer is declared before its installer and so outlives it. Each test gets a new one,
    // with no searches recorded yet.
    FakeFindLayer layer{entriesOf(everyKind)};
    platform::ScopedFindLayer installed{layer};
};

TEST_F(NameListOnFake, MakesNoSearchWithoutAWildcardOrAfterASeparator) {
    for (const char* pattern : {"abc", "src/x*/", "src\\", "c:", ""})
        EXPECT_EQ(itemsOf(NameList(pattern)), Items{}) << pattern;
    EXPECT_TRUE(layer.specs.empty());
}

TEST_F(NameListOnFake, ListsEveryKindInTheOrderGiven) {
    EXPECT_EQ(itemsOf(NameList("*")), everyKind);
    EXPECT_EQ(layer.masks.back(), 0x37u);
    EXPECT_TRUE(layer.openHandles.empty());
}

TEST_F(NameListOnFake, DoesNotTakeATrailByteForASeparator) {
    // In Shift_JIS the bytes 0x95 0x5C are one character, whose second byte is also the code of
    // the backslash. The literal is split before abc because the hex escape would otherwise take
    // those letters in as digits.
    EXPECT_EQ(itemsOf(NameList("\x95\x5c*")), (Items{{"\x95\x5c"
                                                      "abc",
                                                      FILE_ARCHIVED}}));
    EXPECT_EQ(layer.specs.back(), "\x95\x5c*");
    EXPECT_EQ(itemsOf(NameList("x/\x95\x5c*")), (Items{{"x/\x95\x5c"
                                                        "abc",
                                                        FILE_ARCHIVED}}));
}

// With HOME /h/u the pattern ~* searches /h/u*, and only the entry u itself is HOME.
TEST_F(NameListOnFake, NamesHomeItselfByATilde) {
    ScopedEnv home("HOME", "/h/u");
    layer.entries = {{"u", FILE_DIRECTORY},
                     {"U2", FILE_DIRECTORY},
                     {"uxtra", FILE_DIRECTORY},
                     {".u", FILE_DIRECTORY}};
    EXPECT_EQ(itemsOf(NameList("~*")), (Items{{"~", FILE_DIRECTORY}}));
    EXPECT_EQ(layer.specs.back(), "\\h\\u*");
    // Putting HOME in place of the ~ gives /h/ux*, which fits uxtra, but that entry is not HOME.
    EXPECT_EQ(itemsOf(NameList("~x*")), Items{});

    // A home directory whose name begins with a dot is found like any name typed so.
    ScopedEnv dotHome("HOME", "/h/.u");
    EXPECT_EQ(itemsOf(NameList("~*")), (Items{{"~", FILE_DIRECTORY}}));
    // HOME's contents are no names of a bare ~.
    ScopedEnv endsInSlash("HOME", "/h/u/");
    layer.entries = {{".profile", FILE_ARCHIVED}, {"u", FILE_DIRECTORY}};
    // Simply joining HOME and the rest would give /h/u/.p* and find .profile, a name inside HOME.
    EXPECT_EQ(itemsOf(NameList("~.p*")), Items{});
    EXPECT_EQ(itemsOf(NameList("~*")), (Items{{"~", FILE_DIRECTORY}}));
    EXPECT_EQ(layer.specs.back(), "\\h\\u*");
}

TEST_F(NameListOnFake, TakesTheHomeDirectorysNameInShiftJis) {
    ScopedEnv locale("LC_ALL", "C.UTF-8"), home("HOME", "/h/表");  // 0x95 0x5C in Shift_JIS
    layer.entries = {{"\x95\x5c", FILE_DIRECTORY}, {"\x95\x5cx", FILE_DIRECTORY}};
    EXPECT_EQ(itemsOf(NameList("~*")), (Items{{"~", FILE_DIRECTORY}}));
    // The last part begins at 0x95. A cut after the 0x5C byte would leave no name to compare with
    // the entries.
    EXPECT_EQ(layer.specs.back(), "\\h\\\x95\x5c*");
}

TEST_F(NameListOnFake, HoldsEveryMatchOrNoneWhenTheHeapRunsOut) {
    const Items all = itemsOf(NameList("*"));
    const std::size_t before = heapBlocksInUse();
    // The array's first block, the block the items lie in, and the larger array for each.
    const int requests = 2 + static_cast<int>(all.size());
    // The six entries of everyKind make 8 requests: with 0 to 7 granted the list must be empty,
    // with 8 it must be complete.
    for (int granted = 0; granted <= requests; ++granted) {
        {
            // The failure is armed for the construction alone, so reading the list afterwards
            // meets a working heap.
            armHeapFailure(granted);
            NameList list("*");
            disarmHeapFailure();
            // Completion on part of the names would take a shared prefix for a unique name.
            EXPECT_EQ(itemsOf(list), granted < requests ? Items{} : all) << granted;
            EXPECT_EQ(list.items == nullptr, list.count == 0);
        }
        // The inner block has destroyed the list by now, so a block still in use would be a leak
        // from a build that failed or from the destructor.
        EXPECT_EQ(heapBlocksInUse(), before) << granted;
        EXPECT_TRUE(layer.openHandles.empty());
    }
}

}  // namespace
