#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "conversion/conversion_engine.h"
#include "conversion_fixture.h"

namespace {

using ReadLineThroughConversion = ConversionOn;

TEST_F(ReadLineThroughConversion, KeysLeftInTheQueueStartTheNextLine) {
    // The library commits text, the Enter that accepts the line and more text behind it.
    library.responses = {commits("ab\rcd")};
    editor.keys = {'x'};
    EXPECT_STREQ(editor.readLine(""), "ab");
    editor.keys = {13};
    EXPECT_STREQ(editor.readLine(""), "cd");
    EXPECT_EQ(library.codes, (std::vector<int>{'x', 13}));
}

TEST_F(ReadLineThroughConversion, ConvertedTextEntersTheLineBetweenTypedText) {
    editor.keys = {'a', 15, 'n', ' ', 13, 'z', 13};
    library.responses = {commits("a"),        modeTo("[ \xA4\xA2 ]", echoes("")),
                         echoes("\xA4\xCB"),  echoes("\xC6\xFC"),
                         commits("\xC6\xFC"), commits("z"),
                         commits("\r")};
    EXPECT_STREQ(editor.readLine(""), "a\x93\xFAz");
    EXPECT_EQ(editor.screen.row(0), sjisToUtf8("a\x93\xFAz"));
}

// Keys typed ahead still reach the library one by one; what it commits at once goes in
// as one edit.
TEST_F(ReadLineThroughConversion, TypedAheadKeysCommittedAtOnceGoInTogether) {
    editor.typedAhead = true;
    editor.keys = {327, 'a', 'b', 'c', 13};  // Home, then direct mode commits each key
    EXPECT_STREQ(editor.readLine("tail"), "abctail");
    EXPECT_EQ(library.codes, (std::vector<int>{'a', 'b', 'c', 13}));
    EXPECT_EQ(editor.output, "tail\b\b\b\babctail\b\b\b\btail");
    EXPECT_EQ(editor.screen.row(0), "abctail");
}

// What the library draws (a mode, a preedit) comes after the typed characters before it,
// as with one key at a time: each status line shows over the same line, and the line ends
// the same.
struct TypedAheadCase {
    const char* what;
    std::deque<KeyCode> keys;
    std::deque<FakeResponse> responses;
    std::string line;
};

FakeResponse committedWithEcho(std::string text, std::string echo) {
    FakeResponse response = commits(std::move(text));
    response.echo = std::move(echo);
    return response;
}

TEST(ReadLineTypedAhead, WhatTheLibraryDrawsComesAfterTheKeysBeforeIt) {
    const TypedAheadCase cases[] = {
        {"a mode change and a conversion",
         {'a', 'b', 15, 'n', 'i', ' ', 13, 15, 'c', 'd', 13},
         {commits("a"), commits("b"), modeTo("[ \xA4\xA2 ]", echoes("")), echoes("n"),
          echoes("\xA4\xCB"), echoes("\xC6\xFC"), commits("\xC6\xFC"),
          modeTo("      ", echoes(""))},
         "ab\x93\xFA"
         "cd"},
        {"a commit whose next reading shows once it is in the line",
         {'a', 'b', 'k', 'x', 'y', 13},
         {commits("a"), commits("b"), committedWithEcho("c", "\xA4\xCB"), echoes("\xC6\xFC"),
          commits("\xC6\xFC")},
         "abc\x93\xFA"},
    };
    struct Run {
        std::string line, row;
        std::vector<std::string> status, rowAtStatus;
        std::vector<int> codes;
    };
    auto play = [](const TypedAheadCase& c, bool typedAhead) {
        StartupSkipped skipped;
        freshConversionEngine(::jrKanjiString, ::jrKanjiControl);
        FakeLibrary library;
        RecordingCanna editor;
        editor.typedAhead = typedAhead;
        editor.keys = c.keys;
        library.responses = c.responses;
        Run run;
        run.line = editor.readLine("");
        run.row = editor.screen.row(0);
        run.status = editor.status;
        run.rowAtStatus = editor.rowAtStatus;
        run.codes = library.codes;
        freshConversionEngine();
        return run;
    };
    for (const TypedAheadCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Run burst = play(c, true);
        const Run single = play(c, false);
        EXPECT_EQ(burst.line, c.line);
        EXPECT_EQ(burst.line, single.line);
        EXPECT_EQ(burst.row, single.row);
        EXPECT_EQ(burst.codes, single.codes);
        EXPECT_EQ(burst.status, single.status);
        EXPECT_EQ(burst.rowAtStatus, single.rowAtStatus);
    }
}

}  // namespace
