/*
 * Runs the Dos find and code page calls on real files in a temporary directory and compares names,
 * attribute words and return codes with the expected ones. Two helpers take a search from
 * DosFindFirst through DosFindNext to DosFindClose: one maps names to attributes, the other keeps
 * their order, to be held against readdir. Patterns such as * count on the temporary directory
 * being the current one. The fixture sets code page 932, so its tests give patterns and results as
 * Shift_JIS bytes while the files have UTF-8 names.
 */
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/files/find_layer.h"
#include "platform/files/process_code_page.h"
#include "tests/search/temp_directory.h"

namespace {

// The process code page set for the object's lifetime.
class ScopedCodePage {
  public:
    // The old code page is read before the new one is set, so guards can nest: an inner 1208
    // inside the fixture's 932 puts 932 back when it ends. The list's size is passed in bytes, and
    // its first element is the code page in force.
    explicit ScopedCodePage(ULONG codePage) {
        ULONG list[8], size = 0;
        DosQueryCp(sizeof list, list, &size);
        previous = list[0];
        DosSetProcessCp(codePage);
    }
    ~ScopedCodePage() { DosSetProcessCp(previous); }

  private:
    ULONG previous;
};

using Found = std::map<std::string, ULONG>;

// Every entry a search finds, name to attribute word, checking the record's name fields.
Found findAll(const char* spec, ULONG mask, APIRET* firstRc = nullptr,
              ULONG level = FIL_QUERYEASIZE) {
    Found found;
    HDIR handle = HDIR_CREATE;
    FILEFINDBUF4 buffer;
    // One record is asked for per call. The count comes back in the same variable and serves as
    // the next request, so the check in the loop also guards the following call.
    ULONG count = 1;
    APIRET rc = DosFindFirst(spec, &handle, mask, &buffer, sizeof buffer, &count, level);
    if (firstRc) *firstRc = rc;
    while (rc == NO_ERROR) {
        EXPECT_EQ(count, 1u);
        EXPECT_EQ(buffer.achName[buffer.cchName], '\0');
        found[std::string(buffer.achName, buffer.cchName)] = buffer.attrFile;
        rc = DosFindNext(handle, &buffer, sizeof buffer, &count);
    }
    // A search that found something must end by running out of entries. When nothing was found, rc
    // still holds the first call's failure, which the caller judges through firstRc.
    if (!found.empty()) {
        EXPECT_EQ(rc, ERROR_NO_MORE_FILES);
    }
    DosFindClose(handle);
    return found;
}

// The names a search finds, in the order found.
std::vector<std::string> namesInOrder(const char* spec) {
    std::vector<std::string> got;
    HDIR handle = HDIR_CREATE;
    FILEFINDBUF4 buffer;
    ULONG count = 1;
    // 0x37 is archived 0x20, directory 0x10, system 0x04, hidden 0x02 and read-only 0x01 together,
    // so no kind of entry is held back.
    for (APIRET rc = DosFindFirst(spec, &handle, 0x37, &buffer, sizeof buffer, &count, 2);
         rc == NO_ERROR; rc = DosFindNext(handle, &buffer, sizeof buffer, &count))
        got.push_back(buffer.achName);
    DosFindClose(handle);
    return got;
}

// The names of the current directory that begin with first, in the order readdir gives.
std::vector<std::string> diskOrder(char first) {
    std::vector<std::string> names;
    DIR* stream = opendir(".");
    while (const dirent* entry = readdir(stream))
        if (entry->d_name[0] == first) names.push_back(entry->d_name);
    closedir(stream);
    return names;
}

class FileSystemFindTest : public ::testing::Test {
  protected:
    TempDirectory dir;
    ScopedCodePage shiftJis{932};
};

TEST_F(FileSystemFindTest, GivesEachKindOfEntryItsAttributes) {
    dir.file("plain");
    dir.file(".hidden");
    dir.directory("sub");
    dir.symlink("sub", "linkToDir");
    dir.symlink("missing", "dangling");
    // Comparing whole maps also catches entries that should not be there. A leading dot makes an
    // entry hidden; a link takes the kind of its target, and one without a target counts as a
    // file.
    const Found found = findAll("*", 0x37);
    EXPECT_EQ(found, (Found{{".", FILE_DIRECTORY | FILE_HIDDEN},
                            {"..", FILE_DIRECTORY | FILE_HIDDEN},
                            {".hidden", FILE_ARCHIVED | FILE_HIDDEN},
                            {"plain", FILE_ARCHIVED},
                            {"sub", FILE_DIRECTORY},
                            {"linkToDir", FILE_DIRECTORY},
                            {"dangling", FILE_ARCHIVED}}));
}

// The names level tells the same kinds from the directory's own entry types, a link's
// target by its status, and leaves the read-only mark (and the dates) out.
TEST_F(FileSystemFindTest, NamesLevelGivesTheKindsWithoutTheReadOnlyMark) {
    dir.file("plain");
    dir.file("locked", 0444);
    dir.directory("sub");
    dir.symlink("sub", "linkToDir");
    dir.symlink("missing", "dangling");
    const Found found = findAll("*", 0x37, nullptr, FIL_NAMES);
    EXPECT_EQ(found, (Found{{".", FILE_DIRECTORY | FILE_HIDDEN},
                            {"..", FILE_DIRECTORY | FILE_HIDDEN},
                            {"plain", FILE_ARCHIVED},
                            {"locked", FILE_ARCHIVED},
                            {"sub", FILE_DIRECTORY},
                            {"linkToDir", FILE_DIRECTORY},
                            {"dangling", FILE_ARCHIVED}}));
    EXPECT_EQ(findAll("s*", FILE_NORMAL, nullptr, FIL_NAMES), Found{});
}

TEST_F(FileSystemFindTest, MarksWhatTheUserCannotWriteReadOnly) {
    if (geteuid() == 0) GTEST_SKIP() << "root may write anything";
    dir.file("locked", 0444);
    EXPECT_EQ(findAll("locked", 0x37), (Found{{"locked", FILE_ARCHIVED | FILE_READONLY}}));
}

TEST_F(FileSystemFindTest, SelectsHiddenAndDirectoriesOnlyWhenAsked) {
    dir.file("plain");
    dir.file(".hidden");
    dir.directory("sub");
    EXPECT_EQ(findAll("*", FILE_NORMAL), (Found{{"plain", FILE_ARCHIVED}}));
    // The hidden bit widens the search and does not narrow it: plain is found with or without it.
    // In the second byte a bit is a demand instead, so 0x1037 passes over plain, whose word 0x20
    // lacks the directory bit.
    EXPECT_EQ(findAll("*", FILE_HIDDEN),
              (Found{{"plain", FILE_ARCHIVED}, {".hidden", FILE_ARCHIVED | FILE_HIDDEN}}));
    EXPECT_EQ(findAll("s*", FILE_DIRECTORY), (Found{{"sub", FILE_DIRECTORY}}));
    // Bits of the second byte must be present.
    EXPECT_EQ(findAll("*", 0x37 | FILE_DIRECTORY << 8).count("plain"), 0u);
}

TEST_F(FileSystemFindTest, TakesEitherSeparatorAndMatchesWithoutCase) {
    dir.directory("sub");
    dir.file("sub/Makefile");
    EXPECT_EQ(findAll("sub\\make*", 0x37), (Found{{"Makefile", FILE_ARCHIVED}}));
    EXPECT_EQ(findAll("sub/MAKE*", 0x37), (Found{{"Makefile", FILE_ARCHIVED}}));
    EXPECT_EQ(findAll((dir.path() + "\\sub\\*file").c_str(), 0x37).size(), 1u);
}

TEST_F(FileSystemFindTest, GivesTheEntriesInTheDirectorysOrder) {
    for (const char* name : {"m1", "m2", "m3", "m4", "m5", "other"}) dir.file(name);
    // The directory does not change between the two readings, so their orders can be compared;
    // neither sorted order nor order of creation is assumed.
    EXPECT_EQ(namesInOrder("m*"), diskOrder('m'));
}

// Names that fail on their first byte are passed over before conversion: that shortcut
// must find exactly what the pattern matches, case folded only for letters.
TEST_F(FileSystemFindTest, FindsWhatThePatternMatchesWhateverItsFirstCharacter) {
    for (const char* name : {"Makefile", "mAKE.am", "@at", "`tick", "[br", "{cb", "^caret",
                             "~tilde", "_under", ".dot", "日本", "a日本", "x", "zz"})
        dir.file(name);
    using Names = std::set<std::string>;
    // Several of these characters differ from another only in bit 0x20, as a letter does from its
    // other case: @ is 0x40 and the grave accent 0x60, [ is 0x5B and { is 0x7B, ^ is 0x5E and ~ is
    // 0x7E. Folding by that bit alone would let [* find {cb. The second byte of the character 0x96
    // 0x7B is also the code of {.
    const struct {
        const char* pattern;  // Shift_JIS
        Names names;          // Shift_JIS
    } cases[] = {
        {"m*", {"Makefile", "mAKE.am"}},
        {"MAKE*", {"Makefile", "mAKE.am"}},
        {"?a*", {"Makefile", "mAKE.am", "@at"}},
        {"*e", {"Makefile", "~tilde"}},
        {"@*", {"@at"}},
        {"`*", {"`tick"}},
        {"[*", {"[br"}},
        {"{*", {"{cb"}},
        {"^*", {"^caret"}},
        {"~*", {"~tilde"}},
        {"_*", {"_under"}},
        {".*", {".", "..", ".dot"}},
        {"A*", {"a\x93\xfa\x96\x7b"}},
        {"\x93\xfa*", {"\x93\xfa\x96\x7b"}},
        {"*\x96\x7b", {"\x93\xfa\x96\x7b", "a\x93\xfa\x96\x7b"}},
        {"X", {"x"}},
        {"Z?", {"zz"}},
    };
    for (const auto& c : cases) {
        Names found;
        for (const auto& entry : findAll(c.pattern, 0x37)) found.insert(entry.first);
        EXPECT_EQ(found, c.names) << c.pattern;
    }
}

// Enough long names to fill more than one block of directory reading.
TEST_F(FileSystemFindTest, ReadsEveryEntryOfABigDirectoryInItsOrder) {
    // Each name is 241 bytes, an l and 240 more, so 5000 of them come to about 1.2 million bytes.
    // The five names beginning with other lie in between and must be left out.
    for (int i = 0; i < 5000; ++i) {
        const std::string number = std::to_string(i);
        dir.file("l" + std::string(240 - number.size(), 'x') + number);
        if (i % 1000 == 0) dir.file("other" + number);
    }
    const std::vector<std::string> expected = diskOrder('l');
    // Without this check two lists cut short in the same way would pass as equal.
    ASSERT_EQ(expected.size(), 5000u);
    EXPECT_EQ(namesInOrder("L*"), expected);
}

TEST_F(FileSystemFindTest, HandsNamesOverInShiftJis) {
    dir.directory("日本");  // stored in UTF-8
    dir.file("日本/語.txt");
    dir.file("\xf0\x9f\x98\x80");  // U+1F600: no Shift_JIS form
    dir.file("a\xe2\x80\xbe");     // U+203E: would come back as a tilde
    // Mask 0 leaves out the directory, and neither file has a name that survives the way to
    // Shift_JIS and back, so nothing remains.
    EXPECT_EQ(findAll("*", 0), (Found{}));
    EXPECT_EQ(findAll("\x93\xfa\x96\x7b\\*", 0x37).count("\x8c\xea.txt"), 1u);
    EXPECT_EQ(findAll("*", 0x37).count("\x93\xfa\x96\x7b"), 1u);
    // The name is left out whole, not handed over with a changed character: as a~ it would lead
    // back to a different file.
    EXPECT_EQ(findAll("a*", 0x37), (Found{}));
}

TEST_F(FileSystemFindTest, HandsNamesOverUnchangedInTheDisksOwnCodePage) {
    ScopedCodePage utf8(1208);
    dir.file("語");
    EXPECT_EQ(findAll("*", 0), (Found{{"語", FILE_ARCHIVED}}));
}

TEST_F(FileSystemFindTest, ReportsFailuresAsOs2Does) {
    dir.file("plain");
    APIRET rc = 0;
    findAll("missing/*", 0x37, &rc);
    EXPECT_EQ(rc, ERROR_PATH_NOT_FOUND);
    findAll("c:*", 0x37, &rc);  // a drive is an ordinary name here
    EXPECT_EQ(rc, ERROR_NO_MORE_FILES);
    findAll("plain/*", 0x37, &rc);
    EXPECT_EQ(rc, ERROR_PATH_NOT_FOUND);

    HDIR handle = HDIR_CREATE;
    FILEFINDBUF4 buffer;
    ULONG count = 1;
    EXPECT_EQ(DosFindFirst("*", &handle, 0, &buffer, 288, &count, 2), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(DosFindFirst("*", &handle, 0, &buffer, sizeof buffer, &count, 3),
              ERROR_INVALID_LEVEL);
    // With mask 0 only plain is found, so the second call already runs out. That does not end the
    // search: the handle stays valid until the first close.
    ASSERT_EQ(DosFindFirst("*", &handle, 0, &buffer, sizeof buffer, &count, 2), NO_ERROR);
    EXPECT_EQ(DosFindNext(handle, &buffer, sizeof buffer, &count), ERROR_NO_MORE_FILES);
    EXPECT_EQ(DosFindClose(handle), NO_ERROR);
    EXPECT_EQ(DosFindClose(handle), ERROR_INVALID_HANDLE);
    // The count is put back to 1 so that the closed handle is the only thing wrong with the call.
    count = 1;
    EXPECT_EQ(DosFindNext(handle, &buffer, sizeof buffer, &count), ERROR_INVALID_HANDLE);
}

TEST(ProcessCodePage, KeepsTheCodePageSetAndRefusesUnknownOnes) {
    ULONG list[8], size = 0;
    ASSERT_EQ(DosQueryCp(sizeof list, list, &size), NO_ERROR);
    const ULONG before = list[0];
    EXPECT_EQ(DosSetProcessCp(932), NO_ERROR);
    // The refused request must leave 932 in force, which the next query checks.
    EXPECT_EQ(DosSetProcessCp(0), ERROR_INVALID_CODE_PAGE);
    DosQueryCp(sizeof list, list, &size);
    EXPECT_EQ(list[0], 932u);
    EXPECT_EQ(DosQueryCp(2, list, &size), ERROR_CPLIST_TOO_SMALL);
    DosSetProcessCp(before);
}

struct LocaleCase {
    const char* lcAll;
    const char* lcCtype;
    const char* lang;
    const char* codeset;
};

TEST(LocaleCodeset, ComesFromTheFirstLocaleVariableSet) {
    // LC_ALL goes before LC_CTYPE, and LC_CTYPE before LANG: with utf8, eucjp and sjis set in that
    // order the answer is UTF-8.
    const LocaleCase cases[] = {
        {nullptr, nullptr, nullptr, "ANSI_X3.4-1968"},
        {nullptr, nullptr, "C", "ANSI_X3.4-1968"},
        {nullptr, nullptr, "ja_JP.eucjp", "EUC-JP-MS"},
        {nullptr, nullptr, "ja_JP.sjis", "CP932"},
        {"ja_JP.utf8", "ja_JP.eucjp", "ja_JP.sjis", "UTF-8"},
        {"", "ja_JP.eucjp", "ja_JP.sjis", "EUC-JP-MS"},
        {nullptr, nullptr, "xx_YY.EUC-JP@mod", "EUC-JP-MS"},  // not installed: from its name
        {nullptr, nullptr, "xx_YY", "ANSI_X3.4-1968"},        // unknown: the C locale
    };
    for (const LocaleCase& c : cases) {
        ScopedEnv all("LC_ALL", c.lcAll), ctype("LC_CTYPE", c.lcCtype), lang("LANG", c.lang);
        EXPECT_EQ(platform::localeCodeset(), c.codeset) << (c.lang ? c.lang : "-");
    }
}

TEST(FileSystemFindLayer, ConvertsFromAnEucJpDisk) {
    TempDirectory dir;
    dir.file("\xc6\xfc\xcb\xdc");  // 日本 in EUC-JP
    ScopedEnv all("LC_ALL", "ja_JP.eucjp");
    // The layer is made with the EUC-JP locale already in place. At the end of the test the code
    // page is restored first, then the installing guard ends, and the layer is freed after both.
    auto layer = platform::makeFileSystemFindLayer();
    platform::ScopedFindLayer installed(*layer);
    ScopedCodePage shiftJis(932);
    EXPECT_EQ(findAll("*", 0), (Found{{"\x93\xfa\x96\x7b", FILE_ARCHIVED}}));
}

}  // namespace
