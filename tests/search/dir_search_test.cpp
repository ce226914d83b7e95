/*
 * Checks how DirSearch turns a pattern and an optional second name into the file specification of
 * a find request, and how it handles the code page around that request. The fixture installs a
 * FakeFindLayer, so the tests read what was asked from its recorded specifications, masks and code
 * pages instead of touching a disk. The constructor does the searching and the destructor closes
 * the handle and puts the code page back, which is why some tests hold the search in an inner
 * block and look at the layer after it. The appendPath tests call that static step directly,
 * without a layer.
 */
#include "search/dir_search.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/search/fake_find_layer.h"
#include "tests/search/temp_directory.h"

namespace {

class DirSearchTest : public ::testing::Test {
  protected:
    // Its one entry, x1, lets "x*" succeed and "nothing*" fail. The layer is declared before its
    // installer, so it outlives the installation.
    FakeFindLayer layer{{{"x1", FILE_ARCHIVED}}};
    platform::ScopedFindLayer installed{layer};
    // HOME starts unset, so the result of a ~ pattern does not depend on who runs the tests.
    ScopedEnv home{"HOME", nullptr};

    // The file specification the search asked for; empty when it made no request.
    std::string specFor(const char* pattern, const char* secondName = nullptr) {
        // Without the clear, a search that makes no request would seem to have asked for the
        // previous specification.
        layer.specs.clear();
        DirSearch search(pattern, 0x37, secondName);
        return layer.specs.empty() ? std::string() : layer.specs.back();
    }
};

struct SpecCase {
    const char* home;  // null: HOME unset
    const char* pattern;
    const char* secondName;
    const char* spec;
};

// A ~ counts only as the first byte, and HOME replaces just that byte: "~src" becomes c:\homesrc
// with no separator put in. Before a second name a backslash is added unless the first part
// already ends in a separator or a colon. The second name itself keeps its slashes, as "a/b"
// shows.
const SpecCase specCases[] = {
    {"c:/home", "~/src/x*", nullptr, "c:\\home\\src\\x*"},
    {"c:/home", "~src", nullptr, "c:\\homesrc"},
    {"c:/home", "a~/x*", nullptr, "a~\\x*"},
    {nullptr, "~/x*", nullptr, "~\\x*"},
    {nullptr, "src/x*", nullptr, "src\\x*"},
    {nullptr, "src\\x*", nullptr, "src\\x*"},
    // A trail byte 0x5C is not a separator, and a trail byte 0x2F is not turned into one.
    {nullptr, "\x95\x5c/x", nullptr, "\x95\x5c\\x"},
    {nullptr, "\x81\x2f", nullptr, "\x81\x2f"},
    {nullptr, "c:", "x", "c:x"},
    {nullptr, "dir\\", "x", "dir\\x"},
    {nullptr, "dir/", "x", "dir\\x"},
    {nullptr, "dir", "x", "dir\\x"},
    {nullptr, "\x95\x5c", "x", "\x95\x5c\\x"},
    {nullptr, "dir", "a/b", "dir\\a/b"},
    {"c:/home", "~", "x", "c:\\home\\x"},
};

TEST_F(DirSearchTest, BuildsTheFileSpecification) {
    for (const SpecCase& c : specCases) {
        ScopedEnv env("HOME", c.home);
        EXPECT_EQ(specFor(c.pattern, c.secondName), c.spec) << c.pattern;
    }
}

TEST_F(DirSearchTest, SearchesAtMost259Bytes) {
    const std::string fits(259, 'a'), tooLong(260, 'a');
    EXPECT_EQ(specFor(fits.c_str()), fits);

    layer.specs.clear();
    DirSearch search(tooLong.c_str(), 0x37);
    // A pattern that is too long is refused before the layer is asked: rc is -1 rather than an
    // OS/2 error code, and the handle keeps its initial value.
    EXPECT_EQ(search.rc, -1);
    EXPECT_EQ(search.handle, HDIR_CREATE);
    EXPECT_TRUE(layer.specs.empty());
}

TEST_F(DirSearchTest, TheHomeDirectoryCountsTowardsTheLimit) {
    ScopedEnv env("HOME", "/home/user");  // 10 bytes for the one byte of ~
    // 10 + 249 = 259 bytes just fits; one more byte makes 260 and no request is made.
    const std::string fits = "~" + std::string(249, 'a'), tooLong = "~" + std::string(250, 'a');
    EXPECT_EQ(specFor(fits.c_str()), "\\home\\user" + std::string(249, 'a'));
    EXPECT_EQ(specFor(tooLong.c_str()), "");
}

// The environment holds HOME in the locale's codeset; the search takes it in Shift_JIS.
TEST_F(DirSearchTest, TakesTheHomeDirectoryInShiftJis) {
    const std::string spec = "\\home\\\x95\x5c\\x*";  // 表 ends in 0x5C in Shift_JIS
    {
        ScopedEnv locale("LC_ALL", "C.UTF-8"), env("HOME", "/home/表");
        EXPECT_EQ(specFor("~/x*"), spec);
    }
    {
        // The same character in EUC-JP bytes must give the same specification as from UTF-8.
        ScopedEnv locale("LC_ALL", "ja_JP.eucjp"), env("HOME", "/home/\xc9\xbd");
        EXPECT_EQ(specFor("~/x*"), spec);
    }
    ScopedEnv locale("LC_ALL", "C.UTF-8"), env("HOME", "/home/\xf0\x9f\x98\x80");
    layer.specs.clear();
    DirSearch search("~/x*", 0x37);
    EXPECT_EQ(search.rc, -1);  // no Shift_JIS form: it cannot be searched
    EXPECT_TRUE(layer.specs.empty());
}

TEST_F(DirSearchTest, ADoubleByteCharacterMustFitWhole) {
    const std::string fits = std::string(257, 'a') + "\x82\xa0";
    // The lead byte would land on byte 259, the last one allowed, leaving no room for its trail
    // byte. The search is refused rather than sent with half a character.
    const std::string lastLeadAtTheLimit = std::string(258, 'a') + "\x82\xa0";
    EXPECT_EQ(specFor(fits.c_str()), fits);
    EXPECT_EQ(specFor(lastLeadAtTheLimit.c_str()), "");
}

TEST_F(DirSearchTest, CutsTheSecondNameAtTheLimit) {
    const std::string base(250, 'a');
    // 250 bytes, the separator and eight digits make 259, so "89" is dropped. An overlong second
    // name is cut, whereas an overlong pattern is refused.
    EXPECT_EQ(specFor(base.c_str(), "0123456789"), base + "\\01234567");
    const std::string full(258, 'a');
    // The separator takes byte 259 and nothing of the second name is left.
    EXPECT_EQ(specFor(full.c_str(), "x"), full + "\\");
}

TEST(DirSearchAppendPath, ReturnsTheFirstByteOfTheLastCharacter) {
    struct Case {
        const char* text;
        // The byte comes back as a signed value: 0x95 is 149 - 256 = -0x6b. A character whose
        // trail byte is 0x5C can thus be told from a real closing backslash.
        int last;
    } cases[] = {{"", 0}, {"ab", 'b'}, {"a/", '\\'}, {"a\\", '\\'}, {"a\x95\x5c", -0x6b}};
    for (const Case& c : cases) {
        char out[DirSearch::specSize];
        char* dst = out;
        int room = DirSearch::specSize;
        EXPECT_EQ(DirSearch::appendPath(dst, room, c.text), c.last) << c.text;
    }
}

TEST(DirSearchAppendPath, ThrowsTheKindOfByteThatFilledTheRoom) {
    char out[8];
    // With room for two bytes, "abc" runs out at a single byte and throws -1; in the other text
    // the double-byte character does not fit after the a, which throws -2.
    for (auto [text, thrown] : {std::pair<const char*, int>{"abc", -1}, {"a\x82\xa0", -2}}) {
        char* dst = out;
        int room = 2;
        try {
            DirSearch::appendPath(dst, room, text);
            ADD_FAILURE() << text << " fitted";
        } catch (int value) {
            EXPECT_EQ(value, thrown) << text;
        }
    }
}

TEST_F(DirSearchTest, RunsUnderCodePage932AndRestoresThePrevious) {
    layer.codePage = 437;
    {
        DirSearch search("x*", 0x37);
        EXPECT_EQ(search.rc, 0);
        EXPECT_EQ(search.savedCp, 437u);
        EXPECT_EQ(layer.codePageDuringFind, 932u);
        EXPECT_EQ(layer.openHandles.count(search.handle), 1u);
        EXPECT_EQ(std::string(search.findBuffer.achName), "x1");
    }
    EXPECT_EQ(layer.codePage, 437u);
    EXPECT_TRUE(layer.openHandles.empty());
    // The mask given to the constructor reaches the find call unchanged.
    EXPECT_EQ(layer.masks.back(), 0x37u);
}

TEST_F(DirSearchTest, StaysOn932WhenTheCodePageCannotBeQueried) {
    layer.queryFails = true;
    { DirSearch search("x*", 0x37); }
    EXPECT_EQ(layer.codePage, 932u);
    // With no previous code page known, the destructor asks for 0, which the layer refuses, so 932
    // stays in force.
    EXPECT_EQ(layer.codePagesSet, (std::vector<ULONG>{932, 0}));
}

TEST_F(DirSearchTest, ReportsAFailedFindInRc) {
    DirSearch search("nothing*", 0x37);
    // A find that was made but failed leaves the layer's own error code in rc, unlike the -1 of a
    // pattern that could not be sent.
    EXPECT_EQ(search.rc, static_cast<int32_t>(ERROR_NO_MORE_FILES));
    EXPECT_EQ(search.handle, HDIR_CREATE);
}

}  // namespace
