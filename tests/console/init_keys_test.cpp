// An init file's bindings, macros and variables on the console editor, key by key on a
// terminal emulator.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "conversion/conversion_engine.h"
#include "tests/console/scripted_console.h"

namespace {

using namespace scripted;
using namespace key;

class InitKeys : public ::testing::Test {
  protected:
    void SetUp() override { conversionEngine().skipStartup(); }

    void readRc(const std::string& text) {
        InitSettings settings;
        applyInitText(text, InitFileContext{}, settings);
        editor.applyInitSettings(settings);
    }
    std::string after(const char* initial, const Keys& keys) {
        EXPECT_TRUE(editor.play(initial, keys));
        return editor.last.line;
    }

    ScriptedConsole editor;
};

TEST_F(InitKeys, BindsFunctionsToKeys) {
    readRc(
        "\"\\C-w\": unix-filename-rubout\n"
        "Control-u: kill-whole-line\n"
        "\"\\e[5~\": beginning-of-history\n"
        "\"\\C-t\": frobnicate-word\n");  // no such function: Ctrl-T stays
    EXPECT_EQ(after("cp a/bc/de", {ctrlW}), "cp a/bc/");
    EXPECT_EQ(after("cp a/bc/", {ctrlW}), "cp a/");
    EXPECT_EQ(after("ab cd", {left, ctrlU, 'x'}), "x");
    EXPECT_EQ(after("ab cd", {left, ctrlU, ctrlY}), "ab cd");  // the kill ring has it
    EXPECT_EQ(after("abc", {ctrlT}), "acb");
    after("first", {enter});
    after("second", {enter});
    EXPECT_EQ(after("typed", {pageUp}), "first");
}

TEST_F(InitKeys, FollowsSequencesOfSeveralKeys) {
    readRc(
        "\"\\C-xe\": end-of-line\n"
        "\"\\C-x\\C-b\": beginning-of-line\n"
        "\"qq\": upcase-word\n");
    EXPECT_EQ(editor.last.line, "");
    EXPECT_TRUE(editor.play("abc", {home, ctrlX, 'e', 'x'}));
    EXPECT_EQ(editor.last.line, "abcx");
    EXPECT_TRUE(editor.play("abc", {ctrlX, ctrlB, 'x'}));
    EXPECT_EQ(editor.last.line, "xabc");
    // Ctrl-X's own second keys still work, another is dropped.
    EXPECT_EQ(after("abc", {ctrlW, ctrlX, ctrlU}), "abc");
    EXPECT_EQ(after("abc", {home, ctrlAt, end, ctrlX, ctrlX, 'x'}), "xabc");
    EXPECT_EQ(after("abc", {ctrlX, 'z', 'y'}), "abcy");
    // A first key that makes no sequence types itself, then the key after it.
    EXPECT_EQ(after("", {'q', 'w'}), "qw");
    EXPECT_EQ(after("ab cd", {home, 'q', 'q'}), "AB cd");
}

TEST_F(InitKeys, MacrosAreReadAsTyped) {
    readRc(
        "\"\\ez\": \"hello \\\"x\\\"\"\n"
        "\"\\C-xq\": \"\\C-a# \\e[C\"\n"
        "\"\\ew\": \"\\ez\\ez\"\n"
        "\"\\ey\": \"a\\ey\"\n");                              // runs itself: stops
    EXPECT_EQ(after("", {extendedKey(0x2C)}), "hello \"x\"");  // Alt-Z
    EXPECT_EQ(after("ab", {ctrlX, 'q', 'z'}), "# azb");
    EXPECT_EQ(after("", {extendedKey(0x11)}), "hello \"x\"hello \"x\"");  // Alt-W
    EXPECT_EQ(after("", {extendedKey(0x15)}), std::string(100, 'a'));     // Alt-Y
    EXPECT_EQ(after("", {extendedKey(0x2C), ctrlUnderscore}), "");
}

TEST_F(InitKeys, AMacroEndingTheLineLeavesNothingForTheNext) {
    readRc("\"\\ez\": \"one\\rtwo\"\n");
    EXPECT_TRUE(editor.play("", {extendedKey(0x2C)}));
    EXPECT_EQ(after("", {'x'}), "x");
    EXPECT_EQ(after("", {up}), "one");
}

TEST_F(InitKeys, BellStyleKeepsTheBellQuietOrRingsIt) {
    const auto rings = [this] {
        EXPECT_TRUE(editor.play("zzqqxx", {tab}));  // no such name: the bell
        return recording().bytes.find('\a') != std::string::npos;
    };
    EXPECT_TRUE(rings());
    readRc("set bell-style none\n");
    EXPECT_FALSE(rings());
    readRc("set bell-style audible\n");
    EXPECT_TRUE(rings());
    readRc("set bell-style visible\n");
    EXPECT_FALSE(rings());
}

TEST_F(InitKeys, ViKeymapBindingsAreNotTheEmacsOnes) {
    readRc("set keymap vi-insert\n\"\\C-a\": end-of-line\nset keymap emacs\n");
    EXPECT_TRUE(editor.play("abc", {ctrlA, 'x'}));
    EXPECT_EQ(editor.last.line, "xabc");
}

TEST(InitKeysInViMode, TakeTheViInsertKeymapsBindingsAlone) {
    conversionEngine().skipStartup();
    setenv("QUORLINE_KEYS", "vi", 1);
    setenv("INPUTRC", "/nonexistent/inputrc", 1);
    ScriptedConsole editor;
    editor.readInitFileOnce();  // vi mode from the environment, no file
    unsetenv("QUORLINE_KEYS");
    unsetenv("INPUTRC");
    InitSettings settings;
    applyInitText("\"\\C-e\": beginning-of-line\nset editing-mode vi\n\"\\C-a\": end-of-line\n",
                  InitFileContext{}, settings);
    editor.applyInitSettings(settings);
    EXPECT_TRUE(editor.play("abc", {home, ctrlA, 'x', ctrlE, 'y'}));
    EXPECT_EQ(editor.last.line, "abcxy");
}

}  // namespace
