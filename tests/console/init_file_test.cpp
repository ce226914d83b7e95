// The readline init file's reader: what it takes from a file written for bash, and what it
// passes over.
#include "console/init_file.h"

#include <gtest/gtest.h>

#include <map>

#include "common/key_names.h"
#include "terminal_model/key_sequence_codes.h"

namespace {

struct Files {
    std::map<std::string, std::string> texts;

    InitFileContext context(const std::string& term = "xterm-256color") {
        InitFileContext c;
        c.terminalName = term;
        c.home = "/home/u";
        c.readFile = [this](const std::string& path, std::string& text) {
            const auto found = texts.find(path);
            if (found == texts.end()) return false;
            text = found->second;
            return true;
        };
        return c;
    }
};

InitSettings fromText(const std::string& text, const std::string& term = "xterm-256color") {
    Files files;
    files.texts["/rc"] = text;
    return readInitFile("/rc", files.context(term));
}

using Keys = std::vector<KeyCode>;

TEST(InitFile, BindsKeySequencesAsTheKeyboardDecodesThem) {
    const InitSettings s = fromText(
        "\"\\e[5~\": history-search-backward\n"
        "\"\\C-w\":unix-filename-rubout\n"
        "Control-u: kill-whole-line\n"
        "Meta-Rubout: backward-kill-word\n"
        "\"\\M-u\": Upcase-Word   # a comment after it\n"
        "\"\\C-x\\C-r\": re-read-init-file\n"
        "\"\\C-@\": set-mark\n"
        "TAB: complete\n");
    ASSERT_EQ(s.bindings.size(), 8u);
    EXPECT_EQ(s.bindings[0].keys, Keys{key::pageUp});
    EXPECT_EQ(s.bindings[0].function, "history-search-backward");
    EXPECT_EQ(s.bindings[1].keys, Keys{key::ctrlW});
    EXPECT_EQ(s.bindings[2].keys, Keys{key::ctrlU});
    EXPECT_EQ(s.bindings[2].function, "kill-whole-line");
    EXPECT_EQ(s.bindings[3].keys, Keys{key::altBackspace});
    EXPECT_EQ(s.bindings[4].keys, Keys{extendedKey(0x16)});  // Alt-U
    EXPECT_EQ(s.bindings[4].function, "upcase-word");
    EXPECT_EQ(s.bindings[5].keys, (Keys{key::ctrlX, 18}));
    EXPECT_EQ(s.bindings[6].keys, Keys{extendedKey(0x03)});
    EXPECT_EQ(s.bindings[7].keys, Keys{key::tab});
}

TEST(InitFile, TakesMacrosWithTheirEscapes) {
    const InitSettings s = fromText("\"\\ez\": \"say \\\"hi\\\"\\C-m\"\n\"\\ey\": 'a\\tb'\n");
    ASSERT_EQ(s.bindings.size(), 2u);
    EXPECT_EQ(s.bindings[0].keys, Keys{extendedKey(0x2C)});  // Alt-Z
    EXPECT_EQ(s.bindings[0].macro, "say \"hi\"\r");
    EXPECT_EQ(s.bindings[1].macro, "a\tb");
}

TEST(InitFile, SetsTheVariablesItHonours) {
    const InitSettings s = fromText(
        "set bell-style visible\n"
        "set keyseq-timeout 250\n"
        "set completion-query-items 30\n"
        "set show-all-if-ambiguous on\n"
        "set mark-directories off\n"
        "set Completion-Ignore-Case On\n"
        "set colored-stats on\n"
        "set editing-mode vi\n");
    EXPECT_EQ(s.bellStyle, BellStyle::visible);
    EXPECT_EQ(s.keyseqTimeout, 250);
    EXPECT_EQ(s.completionQueryItems, 30);
    EXPECT_EQ(s.showAllIfAmbiguous, true);
    EXPECT_EQ(s.markDirectories, false);
    EXPECT_EQ(s.completionIgnoreCase, true);
    EXPECT_EQ(s.editingMode, EditingMode::vi);
}

TEST(InitFile, PassesOverWhatItCannotHonour) {
    const InitSettings s = fromText(
        "set keyseq-timeout -1\n"
        "set bell-style loud\n"
        "\"\\e[5~ history-search-backward\n"  // no closing quote
        "\"\\ea\" complete\n"                 // no colon
        "Hyper-x: complete\n"                 // no such key name
        "\"\": complete\n"                    // no key
        "\"\\eq\":\n"                         // nothing bound
        "$frobnicate\n"
        "\xff\xfe garbage\n"
        "\"\\C-t\": transpose-chars\n");
    EXPECT_FALSE(s.keyseqTimeout);
    EXPECT_FALSE(s.bellStyle);
    ASSERT_EQ(s.bindings.size(), 1u);
    EXPECT_EQ(s.bindings[0].keys, Keys{key::ctrlT});
}

TEST(InitFile, FollowsConditionalsAndIncludes) {
    Files files;
    files.texts["/rc"] =
        "$if Bash\n\"\\C-a\": end-of-line\n$else\n\"\\C-b\": end-of-line\n$endif\n"
        "$if quorline\n  $if term=xterm\n\"\\C-e\": beginning-of-line\n  $endif\n$endif\n"
        "$if term=linux\n\"\\C-f\": beginning-of-line\n$endif\n"
        "$if mode=emacs\n\"\\C-n\": next-history\n$endif\n"
        "set editing-mode vi\n"
        "$if mode=vi\n\"\\C-p\": previous-history\n$else\n\"\\C-k\": kill-line\n$endif\n"
        "$include ~/more\n"
        "$include /rc\n";  // itself: the depth limit ends it
    files.texts["/home/u/more"] = "set mark-directories off\n";
    const InitSettings s = readInitFile("/rc", files.context());
    std::vector<KeyCode> first;
    for (const InitBinding& b : s.bindings) first.push_back(b.keys.at(0));
    // Each include of itself repeats the lines; the first round shows the choices.
    ASSERT_GE(first.size(), 4u);
    EXPECT_EQ((Keys(first.begin(), first.begin() + 4)),
              (Keys{key::ctrlB, key::ctrlE, key::ctrlN, key::ctrlP}));
    EXPECT_EQ(s.bindings[3].keymap, Keymap::viInsert);
    EXPECT_EQ(s.markDirectories, false);
}

TEST(InitFile, TakesShiftJisTextOnlyWhenAsked) {
    Keys codes;
    EXPECT_TRUE(
        keyCodesOfSequence("\x82\xA0"
                           "a\x1b[D\xB1",
                           codes, true));
    EXPECT_EQ(codes, (Keys{key::sjis(0x82, 0xA0), 'a', key::left, 0xB1}));
    EXPECT_FALSE(keyCodesOfSequence("\x82\xA0", codes));
    EXPECT_FALSE(keyCodesOfSequence("a\x82", codes, true));  // a lead byte without its trail
    EXPECT_TRUE(codes.empty());
}

TEST(InitFile, ReadsNothingFromAMissingFile) {
    Files files;
    const InitSettings s = readInitFile("/none", files.context());
    EXPECT_TRUE(s.bindings.empty());
    EXPECT_EQ(s.editingMode, EditingMode::emacs);
}

}  // namespace
