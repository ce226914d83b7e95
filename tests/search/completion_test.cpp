#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/key_names.h"
#include "platform/encoding/codeset.h"
#include "platform/files/os2_find.h"
#include "platform/terminal/terminal_output.h"
#include "tests/search/fake_find_layer.h"
#include "tests/search/temp_directory.h"
#include "tests/support/failing_heap.h"
#include "tests/support/recording_editor.h"
#include "tests/support/screen_check.h"
#include "tests/support/terminal_output_probe.h"
#include "tests/support/virtual_screen.h"

namespace {

constexpr KeyCode directoryKey = key::ctrlG;  // completeDirectory has no default key

// One completion: the line typed, the cursor moved left `left` times, then `keys`.
struct Completion {
    LineState state;
    RecordingEditor editor;
};

void complete(Completion& c, const std::string& typed, int left = 0,
              std::vector<KeyCode> keys = {key::tab}) {
    std::vector<KeyCode> script = keysOf(typed);
    script.insert(script.end(), left, key::left);
    script.insert(script.end(), keys.begin(), keys.end());
    c.editor.bindKey(directoryKey, &LineInput::completeDirectory);
    c.editor.setScript(script);
    c.editor.run(nullptr);
    ASSERT_TRUE(c.editor.exhausted());
    c.state = c.editor.stateAtEnd;
    VirtualScreen screen;
    screen.feed(c.editor.output);
    EXPECT_TRUE(showsLine(screen, "", c.state.line, c.state.pos));
    EXPECT_TRUE(bufferInvariantsHold(c.state));
}

struct Case {
    std::vector<std::string> entries;  // a trailing slash makes a directory
    std::string typed;
    int left;
    std::string line;
    int pos;
};

void make(const TempDirectory& dir, const std::string& entry) {
    if (!entry.empty() && entry.back() == '/')
        dir.directory(entry.substr(0, entry.size() - 1));
    else
        dir.file(entry);
}

const Case diskCases[] = {
    {{"mainly.c", "other"}, "ma", 0, "mainly.c", 8},
    {{"mainly.c", "makefile"}, "ma", 0, "ma", 2},
    {{"report1", "report2"}, "rep", 0, "report", 6},
    {{"abcd", "ab"}, "a", 0, "ab", 2},
    {{"ab", "abcd"}, "a", 0, "ab", 2},
    {{"main", "main.c"}, "ma", 0, "main", 4},
    {{"Main.c", "makefile"}, "ma", 0, "ma", 2},
    {{"MAINLY.C"}, "ma", 0, "MAINLY.C", 8},
    {{"src/", "other"}, "sr", 0, "src/", 4},
    {{"src/", "src/mainly.c"}, "cp src/ma", 0, "cp src/mainly.c", 15},
    {{"xa", "xb", ".xc"}, "cp ", 0, "cp x", 4},
    {{"a", "b"}, "cp ", 0, "cp ", 3},
    {{".profile", ".pinerc", "plain"}, ".p", 0, ".p", 2},
    {{".profile", "plain"}, ".pr", 0, ".profile", 8},
    {{".profile"}, ".", 0, ".", 1},
    {{".profile"}, "..", 0, "../", 3},
    // The word ends at the cursor; what follows moves right and is redrawn.
    {{"mainly.c"}, "ma rest", 5, "mainly.c rest", 8},
    {{"mainly.c"}, "main.h", 4, "mainly.cin.h", 8},
    {{"mainly.c"}, "x ma", 2, "x mainly.cma", 10},
    // Names that differ in their first double-byte character share only what is whole.
    {{"xあ", "xい"}, "x", 0, "x", 1},
    {{"x表a", "x表b"}, "x", 0, "x\x95\x5c", 3},
    {{"日本語.txt"}, "\x93\xfa", 0, "\x93\xfa\x96\x7b\x8c\xea.txt", 10},
    // A colon is part of a name: there are no drives.
    {{"foo:bar", "c:main", "foo:dir/"}, "foo:b", 0, "foo:bar", 7},
    {{"foo:bar", "c:main", "foo:dir/"}, "c:ma", 0, "c:main", 6},
    {{"foo:bar", "c:main", "foo:dir/"}, "foo:d", 0, "foo:dir/", 8},
    {{"foo:bar", "c:main", "foo:dir/"}, "x foo:", 0, "x foo:", 6},
    {{"mainly.c"}, "zz", 0, "zz", 2},
    {{}, "missing/ma", 0, "missing/ma", 10},
};

TEST(CompletionOnDisk, CompletesTheWordBeforeTheCursor) {
    for (const Case& c : diskCases) {
        SCOPED_TRACE(c.typed);
        TempDirectory dir;
        for (const std::string& entry : c.entries) make(dir, entry);
        Completion done;
        complete(done, c.typed, c.left);
        EXPECT_EQ(done.state.line, c.line);
        EXPECT_EQ(done.state.pos, c.pos);
    }
}

// With HOME the directory homeName holding xfile: a name in it and HOME itself complete,
// the ~ staying as typed.
void expectTildeCompletions(const std::string& homeName) {
    TempDirectory dir;
    dir.directory(homeName);
    dir.file(homeName + "/xfile");
    ScopedEnv home("HOME", (dir.path() + "/" + homeName).c_str());
    Completion inHome, homeItself;
    complete(inHome, "cat ~/x");
    EXPECT_EQ(inHome.state.line, "cat ~/xfile");
    complete(homeItself, "cd ~");
    EXPECT_EQ(homeItself.state.line, "cd ~/");
}

TEST(CompletionOnDisk, KeepsTheTildeAsTyped) {
    expectTildeCompletions("home");
}

// A bare ~ is HOME itself, however HOME is written; a sibling that begins with HOME's
// name is no match for it.
TEST(CompletionOnDisk, OnlyHomesOwnNameMatchesABareTilde) {
    TempDirectory dir;
    for (const char* entry : {"d1/", "d1/only.txt", "d1extra/"}) make(dir, entry);
    for (const std::string& home :
         {dir.path() + "/d1", dir.path() + "/d1/", dir.path() + "/d1//"}) {
        SCOPED_TRACE(home);
        ScopedEnv scoped("HOME", home.c_str());
        Completion bare, sibling;
        complete(bare, "cd ~");
        EXPECT_EQ(bare.state.line, "cd ~/");
        complete(sibling, "cd ~e");
        EXPECT_EQ(sibling.state.line, "cd ~e");
    }
}

TEST(CompletionOnDisk, FindsAHomeDirectoryWithAJapaneseName) {
    ScopedEnv locale("LC_ALL", "C.UTF-8");
    expectTildeCompletions("日本");  // stored in UTF-8
}

TEST(CompletionOnDisk, CompletesDirectoriesOnlyWithTheDirectoryCommand) {
    TempDirectory dir;
    for (const char* entry : {"src/", "sfile", "tfile", "tother"}) make(dir, entry);
    Completion mixed, filesOnly;
    complete(mixed, "s", 0, {directoryKey});
    EXPECT_EQ(mixed.state.line, "src/");
    complete(filesOnly, "t", 0, {directoryKey});
    EXPECT_EQ(filesOnly.state.line, "t");
    EXPECT_EQ(filesOnly.editor.output.bytes(), "t");
}

// The terminal's picture of what the editor wrote after a row of text and a prompt, the
// editor's output going through the terminal layer as in the library.
void showThroughTerminal(const OutputRecorder& output, VirtualScreen& screen) {
    platform::TerminalOutput terminal;
    terminal.setReducing(false);
    terminal.setCodeset(platform::codesetNamed("UTF-8"), 1);
    terminal.setScreen(screen.columns(), 2);
    for (const OutputEvent& event : output.events()) {
        if (event.kind == OutputEvent::Kind::text) terminal.putText(event.value);
        if (event.kind == OutputEvent::Kind::backspace) terminal.putBackspaces(event.value);
        if (event.kind == OutputEvent::Kind::sequence) terminal.putSequence(event.sequence.c_str());
    }
    screen.feedSequence("text above\r\n> " + platform::TerminalOutputProbe::pending(terminal));
}

TEST(CompletionOnDisk, ShowsControlBytesOfANameAsPlaceholders) {
    TempDirectory dir;
    const std::string name = "a\x1b[2J\x1b[1;1Hb\x07\rc";
    dir.file(name);
    Completion done;
    complete(done, "a");
    EXPECT_EQ(done.state.line, name);  // the line holds the name as it is

    VirtualScreen screen(25, 80);
    showThroughTerminal(done.editor.output, screen);
    EXPECT_EQ(screen.row(0, 12), "text above  ");
    EXPECT_EQ(screen.row(1, 20), "> a?[2J?[1;1Hb??c   ");
    EXPECT_EQ(screen.cursorRow(), 1);
    EXPECT_EQ(screen.cursorColumn(), 2 + static_cast<int>(name.size()));
}

class CompletionOnFake : public ::testing::Test {
  protected:
    FakeFindLayer layer;
    platform::ScopedFindLayer installed{layer};
};

TEST_F(CompletionOnFake, CountsOnlyEntriesWithAttributes) {
    layer.entries = {{"bare", 0}, {"bold", FILE_ARCHIVED}, {"zero", 0}};
    Completion one, none;
    complete(one, "b");
    EXPECT_EQ(one.state.line, "bold");
    complete(none, "z");
    EXPECT_EQ(none.state.line, "z");
}

// Only the name part comes from the file system, in its case; the rest stays as typed.
TEST_F(CompletionOnFake, KeepsTheDirectoryPartAsTyped) {
    layer.entries = {{"MAINLY.C", FILE_ARCHIVED}, {"\x95\x5cMAINLY", FILE_ARCHIVED}};
    const struct {
        const char* typed;
        const char* spec;
        const char* line;
    } cases[] = {
        {"sub:/ma", "sub:\\ma*", "sub:/MAINLY.C"},
        {"C:\\Dir/ma", "C:\\Dir\\ma*", "C:\\Dir/MAINLY.C"},
        {"x \x95\x5cma", "\x95\x5cma*", "x \x95\x5cMAINLY"},  // its 0x5C is no separator
    };
    for (const auto& c : cases) {
        Completion done;
        complete(done, c.typed);
        EXPECT_EQ(layer.specs.back(), c.spec);
        EXPECT_EQ(done.state.line, c.line);
    }
}

TEST_F(CompletionOnFake, SearchesWordsUpTo258BytesWithTheirStar) {
    layer.entries = {{"abc", FILE_ARCHIVED}};
    const std::string dir(255, 'd');
    Completion fits, tooLong;
    complete(fits, dir + "/ab");  // 258 bytes and the star
    EXPECT_EQ(fits.state.line, dir + "/abc");
    EXPECT_EQ(layer.specs.back(), dir + "\\ab*");
    complete(tooLong, dir + "d/ab");
    EXPECT_EQ(tooLong.state.line, dir + "d/ab");
    EXPECT_EQ(layer.specs.size(), 1u);

    ScopedEnv home("HOME", "/h");  // the ~ becomes two bytes
    Completion homeTooLong;
    complete(homeTooLong, "~/" + std::string(253, 'd') + "/ab");
    EXPECT_EQ(layer.specs.size(), 1u);
    Completion homeFits;
    complete(homeFits, "~/" + std::string(252, 'd') + "/ab");
    EXPECT_EQ(homeFits.state.line, "~/" + std::string(252, 'd') + "/abc");
}

// Fails each heap request of one Tab in turn, until the Tab needs no more than granted:
// the word copy, the pattern, the list, the prefix copy, and the line growing for the
// name or for its slash. Returns which outcomes were seen.
struct FaultOutcomes {
    bool unchanged = false;
    bool withoutSlash = false;
};

void failEachRequest(const std::string& name, FaultOutcomes& seen) {
    SCOPED_TRACE(name.size());
    const std::size_t before = heapBlocksInUse();
    for (int granted = 0; granted < 20; ++granted) {
        bool failed = false;
        {
            Completion done;
            done.editor.beforeKey = [granted](RecordingEditor&, std::size_t index) {
                if (index == 2) armHeapFailure(granted);  // the Tab after "sx"
            };
            complete(done, "sx");  // also checks the screen shows the line
            failed = !heapFailureArmed();
            disarmHeapFailure();
            if (!failed) {
                EXPECT_EQ(done.state.line, name + "/");
            } else if (done.state.line == name) {
                seen.withoutSlash = true;  // only the slash could not be had
            } else {
                seen.unchanged = true;
                EXPECT_EQ(done.state.line, "sx") << granted;
                EXPECT_EQ(done.editor.output.bytes(), "sx") << granted;
            }
        }
        EXPECT_EQ(heapBlocksInUse(), before) << granted;
        if (!failed) return;
    }
    ADD_FAILURE() << "the Tab never ran without a failure";
}

TEST_F(CompletionOnFake, LeavesLineAndScreenWhenTheHeapFails) {
    FaultOutcomes seen;
    // The line starts with room for 160 bytes: a name that fits, one that fills the room
    // (the slash alone must grow the line), and longer ones (the name must grow it).
    for (int length : {3, 160, 161, 255}) {
        const std::string name = "sx" + std::string(length - 2, 'y');
        layer.entries = {{name, FILE_DIRECTORY}};
        failEachRequest(name, seen);
    }
    EXPECT_TRUE(seen.unchanged);
    EXPECT_TRUE(seen.withoutSlash);
}

}  // namespace
