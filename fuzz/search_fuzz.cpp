// The directory search and wildcard expansion with any pattern, HOME value and second
// name: over a real directory tree (Japanese names, names whose Shift_JIS form has a 0x5C
// trail byte, long names, names with no Shift_JIS form, links) and over a find layer
// that records what it is asked. The search stays inside its buffers, restores the code
// page, and the list keeps its invariants; Tab in the editor completes from the same
// tree with the line and the screen in step.
#include <fcntl.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/char_class.h"
#include "common/key_names.h"
#include "fuzz/fuzz_check.h"
#include "platform/files/find_layer.h"
#include "search/dir_search.h"
#include "search/name_list.h"
#include "tests/search/fake_find_layer.h"
#include "tests/support/recording_editor.h"
#include "tests/support/screen_check.h"
#include "tests/support/virtual_screen.h"

namespace {

// The attribute bits a list item may carry, which checkList enforces; it also serves as the usual
// search mask.
constexpr ULONG listMask = 0x37;

// Set once by makeTree, absolute and without a trailing slash, since callers append "/" and a
// name. piecedText also puts it into patterns.
std::string root;  // the tree, the current directory while an input runs
// A descriptor of the directory the process started in, open until the process ends; -1 until
// makeTree has run.
int startDirectory = -1;

// A name the file system refuses is simply missing from the tree; the checks look only at what a
// search returns, so none relies on a given entry.
void makeFile(const std::string& name) {
    const std::string path = root + "/" + name;
    FILE* f = std::fopen(path.c_str(), "w");
    if (f) std::fclose(f);
}

// Order matters: root is set before makeFile uses it, and each directory is made before what goes
// into it.
void makeTree() {
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array.
    char name[] = "/tmp/quorline-fuzz-XXXXXX";
    if (!mkdtemp(name)) std::abort();
    root = name;
    // root was constructed before this is registered, so it is destroyed only after the handler
    // has run. The error_code overload keeps a failed removal from throwing during exit.
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    });
    for (const char* dir : {"dir", "dir/sub", "表", "dir/ソース"})
        mkdir((root + "/" + dir).c_str(), 0755);
    for (const char* file : {"a", "b", "abc.txt", "ABD", ".profile", ".x", "dir/.p", "dir/x1",
                             "dir/日本語", "dir/ｶﾅ", "表/ソ", "dir/ソース/f", "bad\xff\xfe",
                             "emoji\xf0\x9f\x98\x80", "dir/sub/a?b*", "back\\slash"})
        makeFile(file);
    makeFile(std::string(255, 'L'));
    std::string japanese;  // 252 bytes on disk, 168 in Shift_JIS
    while (japanese.size() < 252) japanese += "語";
    makeFile(japanese);
    // The target is relative to the link's own directory, so this leads to dir in the tree; the
    // next link leads nowhere.
    if (symlink("dir", (root + "/link").c_str()) != 0) std::abort();
    if (symlink("missing", (root + "/broken").c_str()) != 0) std::abort();
    // Opened before any chdir, while "." is still the starting directory.
    startDirectory = open(".", O_RDONLY | O_DIRECTORY);
    if (startDirectory < 0) std::abort();
}

// The fuzzer reads and writes its corpus relative to where it started.
struct InTree {
    InTree() {
        if (chdir(root.c_str()) != 0) std::abort();
    }
    ~InTree() {
        if (fchdir(startDirectory) != 0) std::abort();
    }
};

// Pieces a pattern is made of; the rest is bytes from the input.
const char* const tokens[] = {"*",  "?",   "/",    "\\",       "~",        ".",  "..", ":",
                              "a",  "dir", "表",   "\x95\x5C", "\x83\x5C", "ソ", "c:", "sub",
                              "L*", "語",  "\x81", "/tmp",     "//",       "~/", "ｶ",  "x"};

// Joins at most the given number of pieces, fewer when the input runs out, so the result may be
// empty. Half of the choices take a token.
std::string piecedText(FuzzedDataProvider& in, int pieces) {
    std::string text;
    for (int i = 0; i < pieces && in.remaining_bytes() > 0; ++i) {
        switch (in.ConsumeIntegralInRange(0, 5)) {
            case 0:
                text += in.ConsumeBytesAsString(in.ConsumeIntegralInRange(1, 8));
                break;
            case 1:
                text.append(in.ConsumeIntegralInRange(1, 300), 'a');  // lengths around 259
                break;
            case 2:
                text += root;
                break;
            default:
                text += in.PickValueInArray(tokens);
        }
    }
    // The text is handed on as a C string but checked as a std::string; an embedded NUL would make
    // the pattern searched shorter than the one checked.
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
    return text;
}

// The environment outlives an input, so each input sets or unsets HOME anew and does not depend on
// the one before.
void chooseHome(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 4)) {
        case 0:
            unsetenv("HOME");
            break;
        case 1:
            setenv("HOME", root.c_str(), 1);
            break;
        case 2:
            setenv("HOME", (root + (in.ConsumeBool() ? "/dir" : "/")).c_str(), 1);
            break;
        default:
            setenv("HOME", piecedText(in, 4).c_str(), 1);
    }
}

// The pattern up to and including its last separator; a trail byte is no separator, nor
// is a colon (there are no drives).
std::size_t prefixLength(const std::string& pattern) {
    std::size_t prefix = 0;
    for (std::size_t i = 0; i < pattern.size();) {
        const int unit = sjisCharLength(pattern.data() + i, pattern.size() - i);
        const char c = pattern[i];
        // For "dir/" followed by 95 5C, the slash at index 3 gives 4; 95 5C is then one unit of
        // two bytes, so its 5C leaves the result at 4.
        if (unit == 1 && (c == '\\' || c == '/')) prefix = i + 1;
        i += unit;
    }
    return prefix;
}

// Reads HOME itself, so it has to run under the same HOME as the list was built with.
void checkList(const NameList& list, const std::string& pattern) {
    FUZZ_CHECK((list.count > 0) == (list.items != nullptr), "count %d, items %p", list.count,
               static_cast<void*>(list.items));
    if (!list.items) return;
    FUZZ_CHECK(list.items[list.count] == nullptr, "no null behind %d items", list.count);
    const std::size_t prefix = prefixLength(pattern);
    // A tilde with no separator behind it stands for HOME alone, and the items must be exactly
    // "~". With a separator the tilde stays as typed: for "~/d*" the prefix is "~/", not the
    // directory HOME names.
    const bool homeItself = pattern[0] == '~' && prefix == 0 && std::getenv("HOME");
    const std::string expected = homeItself ? "~" : pattern.substr(0, prefix);
    // When the pattern ends in a separator, prefix equals its size and this reads the string's
    // terminating NUL, so dot names are not allowed.
    const bool dotsAllowed = pattern[prefix] == '.';
    for (int i = 0; i < list.count; ++i) {
        const NameItem* item = list.items[i];
        const std::string text = item->text();
        FUZZ_CHECK(text.compare(0, expected.size(), expected) == 0, "item %s lacks prefix %s",
                   text.c_str(), expected.c_str());
        FUZZ_CHECK((item->attributes & ~listMask) == 0, "attributes %#x", item->attributes);
        const std::string name = text.substr(expected.size());
        if (homeItself) {
            FUZZ_CHECK(name.empty(), "item %s names more than HOME", text.c_str());
            continue;
        }
        FUZZ_CHECK(!name.empty() && name != ".", "item %s", text.c_str());
        FUZZ_CHECK(name[0] != '.' || dotsAllowed, "dot entry %s listed", text.c_str());
    }
}

void searchOnDisk(const std::string& pattern, const std::string& second, bool hasSecond,
                  ULONG attributes) {
    const ULONG before = DirSearch::queryProcessCp();
    {
        // A null second name and an empty one are different cases, and both are tried.
        DirSearch search(pattern.c_str(), attributes, hasSecond ? second.c_str() : nullptr);
        if (search.rc == 0) {
            const FILEFINDBUF4& found = search.findBuffer;
            // Both halves are needed: the first finds a terminator at cchName, the second that
            // there is none earlier.
            FUZZ_CHECK(
                found.achName[found.cchName] == 0 && std::strlen(found.achName) == found.cchName,
                "name of %d bytes not terminated there", found.cchName);
        }
        FUZZ_CHECK(search.rc != -1 || search.handle == HDIR_CREATE, "a handle without a search");
        // Checked while the search object lives: the Shift_JIS code page stays set until its
        // destructor, which the end of this scope runs before the next check.
        FUZZ_CHECK(DirSearch::queryProcessCp() == 932, "searching in code page %lu",
                   static_cast<unsigned long>(DirSearch::queryProcessCp()));
    }
    FUZZ_CHECK(DirSearch::queryProcessCp() == before, "code page %lu not restored",
               static_cast<unsigned long>(before));
    const NameList list(pattern.c_str());
    checkList(list, pattern);
    // The list is still alive here, so it must have put the code page back by the end of its
    // constructor, not in its destructor.
    FUZZ_CHECK(DirSearch::queryProcessCp() == before, "code page not restored by the list");
}

void searchOnFake(FuzzedDataProvider& in, const std::string& pattern, const std::string& second,
                  bool hasSecond) {
    FakeFindLayer layer({{"a", FILE_ARCHIVED},
                         {".hidden", FILE_HIDDEN},
                         {"dir", FILE_DIRECTORY},
                         {"\x95\x5C", FILE_DIRECTORY},
                         {"..", FILE_DIRECTORY},
                         {std::string(255, 'n'), FILE_SYSTEM}});
    // Neither value is 932, so the check on codePageDuringFind can pass only if the search
    // switched the page itself.
    layer.codePage = in.ConsumeBool() ? 850 : 1208;
    // True for one value in eight, and also once the input is used up, as the provider then
    // returns the low end of the range.
    layer.queryFails = in.ConsumeIntegralInRange(0, 7) == 0;
    // Declared after layer so that it is destroyed first: the layer is uninstalled before it goes
    // away.
    const platform::ScopedFindLayer installed(layer);
    {
        DirSearch search(pattern.c_str(), listMask, hasSecond ? second.c_str() : nullptr);
        // With rc at -1 the layer must not have been asked at all; otherwise it was asked exactly
        // once, with a specification of at most 259 bytes.
        if (search.rc == -1) {
            FUZZ_CHECK(layer.specs.empty(), "a search for a file specification that did not fit");
        } else {
            FUZZ_CHECK(layer.specs.size() == 1 && layer.specs[0].size() <= 259,
                       "file specification of %zu bytes",
                       layer.specs.empty() ? 0 : layer.specs[0].size());
            FUZZ_CHECK(layer.codePageDuringFind == 932, "find in code page %lu",
                       static_cast<unsigned long>(layer.codePageDuringFind));
        }
    }
    FUZZ_CHECK(layer.openHandles.empty(), "a search left open");
    const NameList list(pattern.c_str());
    checkList(list, pattern);
    FUZZ_CHECK(layer.openHandles.empty(), "the list left a search open");
}

// Tab (or the directory completion) on the pattern as the line, cursor at its end or
// moved left: the line and the screen stay in step.
void completeInEditor(FuzzedDataProvider& in, const std::string& pattern) {
    if (pattern.size() > 600) return;
    RecordingEditor editor;
    editor.bindKey(key::ctrlG, &LineInput::completeDirectory);
    // Parentheses, not braces: this makes zero to three copies of the left key, not a list of two
    // keys.
    std::vector<KeyCode> keys(in.ConsumeIntegralInRange(0, 3), key::left);
    keys.push_back(in.ConsumeBool() ? key::tab : key::ctrlG);
    if (in.ConsumeBool()) keys.push_back(key::tab);
    editor.setScript(keys);
    editor.run(pattern.c_str());
    // Every scripted key was taken, so none of them ended the line early.
    FUZZ_CHECK(editor.exhausted(), "the line ended");
    const LineState& state = editor.stateAtEnd;
    const auto invariants = bufferInvariantsHold(state);
    FUZZ_CHECK(invariants, "%s", invariants.message());
    VirtualScreen screen;
    screen.feed(editor.output);
    // Completion may lengthen or shorten the line; the larger of the two lengths, plus two
    // columns, also covers cells where the old text stood.
    const int width = std::max<int>(state.len, pattern.size()) + 2;
    const auto shown = showsLine(screen, "", state.line, state.pos, 0, width);
    FUZZ_CHECK(shown, "%s", shown.message());
}

}  // namespace

// libFuzzer calls this once before the first input. LANG is set here, ahead of any search, because
// the names in the tree are UTF-8 on disk.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("LANG", "C.UTF-8", 1);
    makeTree();
    return 0;
}

// The order of the Consume calls decides how input bytes map to choices, so moving one changes
// what every saved corpus entry means.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    // Lives until the return, so relative patterns resolve in the tree and the fuzzer gets its own
    // directory back afterwards.
    const InTree inTree;
    chooseHome(in);
    const std::string pattern = piecedText(in, in.ConsumeIntegralInRange(1, 8));
    const bool hasSecond = in.ConsumeBool();
    const std::string second = hasSecond ? piecedText(in, 3) : std::string();
    // Any byte value, so DirSearch also meets bits outside listMask; only the search on disk uses
    // this.
    const ULONG attributes = in.ConsumeBool() ? listMask : in.ConsumeIntegral<uint8_t>();
    searchOnDisk(pattern, second, hasSecond, attributes);
    // The fake layer is installed only during this call, so the completion below works on the real
    // tree again.
    searchOnFake(in, pattern, second, hasSecond);
    completeInEditor(in, pattern);
    return 0;
}
