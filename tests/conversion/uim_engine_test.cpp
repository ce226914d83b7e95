#include "conversion/uim/uim_engine.h"

#include <gtest/gtest.h>
#include <uim/uim.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "conversion/buffer_sizes.h"
#include "conversion/conversion_engine.h"
#include "conversion/engine_choice.h"
#include "conversion/uim/engine_process.h"
#include "conversion/uim/uim_keys.h"
#include "fake_library.h"
#include "fake_uim.h"
#include "recording_canna.h"

namespace {

using Keys = std::vector<KeyCode>;

// EUC-JP texts the fake engine shows, and the Shift_JIS keys they become.
const std::string ni = "\xA4\xCB", nihongo = "\xA4\xCB\xA4\xDB\xA4\xF3\xA4\xB4";
const std::string kanji = "\xC6\xFC\xCB\xDC\xB8\xEC";  // 日本語
constexpr KeyCode sjisNi = 0x93FA, sjisHon = 0x967B, sjisGo = 0x8CEA;
const std::string hiraganaMode = "[ \xA4\xA2 ]", convertingMode = "[\xB4\xC1\xBB\xFA]",
                  listMode = "[\xB0\xEC\xCD\xF7]";
constexpr int reading = UPreeditAttr_UnderLine, cursorMark = UPreeditAttr_Cursor,
              focused = UPreeditAttr_Reverse | UPreeditAttr_UnderLine;

// The key loop over the adapter, the adapter over the fake libuim.
class UimEngine : public testing::Test {
  protected:
    void SetUp() override {
        resetFakeUim();
        fakeUim().properties =
            "branch\tmode\t\xA4\xA2\thiragana\n"
            "leaf\tja_direct\t-\tdirect\tDirect input\taction_direct\t\n"
            "leaf\tja_hiragana\t\xA4\xA2\thiragana\tHiragana\taction_h\t*\n";
        ASSERT_TRUE(startUimEngine({"anthy"}));
        freshConversionEngine(uimKanjiString, uimKanjiControl);
    }

    void TearDown() override {
        stopUimEngine();
        freshConversionEngine();
    }

    // The engine as the script of a test: for each uim key, what it does.
    void engineDoes(std::function<int(int key, int modifiers)> script) {
        fakeUim().onKey = std::move(script);
    }

    Keys take(int count) {
        Keys keys;
        for (int i = 0; i < count; ++i) keys.push_back(editor.getkey());
        return keys;
    }

    std::string lastStatus() const { return editor.status.empty() ? "" : editor.status.back(); }

    // The status lines shown, each once where the same one was shown again.
    std::vector<std::string> statusChanges() const {
        std::vector<std::string> changes;
        for (const std::string& line : editor.status) {
            if (changes.empty() || changes.back() != line) changes.push_back(line);
        }
        return changes;
    }

    // The last guide line shown behind the mode of the list.
    std::string guideLine() const {
        for (auto line = editor.status.rbegin(); line != editor.status.rend(); ++line) {
            if (line->size() > listMode.size() && line->compare(0, listMode.size(), listMode) == 0)
                return line->substr(listMode.size());
        }
        return "";
    }

    StartupSkipped skipped;
    RecordingCanna editor;
};

TEST_F(UimEngine, ReadingConvertsAndCommitsLikeTheLibrary) {
    engineDoes([](int key, int) {
        FakeUim& uim = fakeUim();
        if (key == 'n') uim.showPreedit({{reading, "n"}, {cursorMark, ""}});
        if (key == 'i') uim.showPreedit({{reading, ni}, {cursorMark, ""}});
        if (key == ' ') uim.showPreedit({{focused, kanji}});
        if (key == UKey_Return) {
            uim.commit(kanji.c_str());
            uim.showPreedit({});
        }
        return 0;
    });
    editor.keys = {15, 'n', 'i', ' ', 13};
    EXPECT_EQ(take(3), (Keys{sjisNi, sjisHon, sjisGo}));
    EXPECT_TRUE(editor.keys.empty());

    // Japanese on gives the engine's label in the library's form, a segment marked
    // reversed gives the conversion's mode, and the commit the input mode again.
    EXPECT_EQ(statusChanges(),
              (std::vector<std::string>{hiraganaMode, convertingMode, hiraganaMode}));
    EXPECT_EQ(fakeUim().mode, 1);
    EXPECT_NE(editor.output.find("|\x82\xC9|"), std::string::npos);                  // |に|
    EXPECT_NE(editor.output.find("|\x93\xFA\x96\x7B\x8C\xEA|"), std::string::npos);  // |日本語|
    EXPECT_EQ(editor.preedit(), 0);

    // Ctrl-O with nothing composed goes back to direct input: keys come back as themselves
    // and never reach the engine.
    const size_t sent = fakeUim().keys.size();
    editor.keys = {15, 'a'};
    EXPECT_EQ(editor.getkey(), 'a');
    EXPECT_EQ(fakeUim().mode, 0);
    EXPECT_EQ(fakeUim().keys.size(), sent);
}

TEST_F(UimEngine, CandidateListIsTheNumberedGuideLineAndDigitsChoose) {
    fakeUim().candidateTexts = {kanji, nihongo, "\xA5\xCB\xA5\xDB\xA5\xF3\xA5\xB4"};
    engineDoes([](int key, int) {
        FakeUim& uim = fakeUim();
        if (key == 'x') uim.showPreedit({{focused, kanji}});
        if (key == ' ') {
            uim.openList(3, 10);
            uim.select(1);
            uim.showPreedit({{focused, nihongo}});
        }
        return 0;
    });
    editor.keys = {15, 'x', ' ', '3'};
    EXPECT_THROW(editor.getkey(), OutOfKeys);
    // １日本語　２にほんご　３ニホンゴ, the second chosen.
    EXPECT_EQ(guideLine(), "\xA3\xB1" + kanji + "\xA1\xA1\xA3\xB2" + nihongo + "\xA1\xA1\xA3\xB3" +
                               fakeUim().candidateTexts[2] + "  2/3");
    // The digit went to the list, not to the engine as a key.
    EXPECT_EQ(fakeUim().candidateIndex, 2);
    EXPECT_EQ(fakeUim().keys.back().first, ' ');
    EXPECT_EQ(lastStatus(), convertingMode);
}

// As the library does, the adapter reports the guide line when it changes and only then:
// the key loop keeps what it last reported on the bottom row. A key that leaves the list
// as it was reports none; closing the list, by the engine or by Ctrl-G, reports an empty
// one.
TEST_F(UimEngine, GuideLineIsReportedWhenItChanges) {
    fakeUim().candidateTexts = {kanji, nihongo};
    engineDoes([](int key, int) {
        FakeUim& uim = fakeUim();
        if (key == 'x') uim.showPreedit({{focused, kanji}});
        if (key == ' ') uim.openList(2, 10);
        if (key == UKey_Down) uim.select(1);
        if (key == UKey_Escape) uim.closeList();
        return 0;  // every key taken, the ignored ones as well
    });
    constexpr int insert = 0x86, down = 0x85, escape = 27, ctrlG = 7;
    const struct {
        int code;
        bool reported;
        bool shown;  // what was reported is a guide line, not its end
    } steps[] = {
        {15, false, false}, {'x', false, false},    {' ', true, true},      {insert, false, false},
        {down, true, true}, {insert, false, false}, {escape, true, false},  {insert, false, false},
        {' ', true, true},  {ctrlG, true, false},   {insert, false, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.code);
        jrKanjiStatus status = {};
        char buffer[64];
        EXPECT_EQ(uimKanjiString(0, step.code, buffer, sizeof buffer, &status), 0);
        EXPECT_EQ((status.info & KanjiGLineInfo) != 0, step.reported);
        if (step.reported) {
            EXPECT_EQ(status.gline.length > 0, step.shown);
        }
    }
}

TEST_F(UimEngine, ListLongerThanTheRowPagesWithinItsWidth) {
    // Forty candidates of eight kanji each (18 columns with the number), the 26th chosen.
    for (int i = 0; i < 40; ++i) {
        std::string text;
        for (int k = 0; k < 8; ++k) text += kanji.substr(0, 2);
        text[1] = static_cast<char>(0xA1 + i);
        fakeUim().candidateTexts.push_back(text);
    }
    engineDoes([](int key, int) {
        FakeUim& uim = fakeUim();
        if (key == 'x') uim.showPreedit({{focused, kanji}});
        if (key == ' ') {
            uim.openList(40, 10);
            uim.select(25);
        }
        return 0;
    });
    struct Case {
        int width;       // 0: the library's default, else given with KC_SETWIDTH
        int firstShown;  // the candidate numbered 1 on the page shown
    };
    // Three to a page in 70 columns (with "  26/40" behind them), one in 33.
    const Case cases[] = {{0, 24}, {33, 25}};
    editor.keys = {15};
    EXPECT_THROW(editor.getkey(), OutOfKeys);
    for (const Case& c : cases) {
        if (c.width > 0) {
            uimKanjiControl(0, KC_SETWIDTH,
                            reinterpret_cast<char*>(static_cast<std::intptr_t>(c.width)));
        }
        editor.keys = {'x', ' ', '1'};
        EXPECT_THROW(editor.getkey(), OutOfKeys);
        const std::string shown = guideLine();
        const std::size_t width = c.width > 0 ? c.width : libraryGuideWidth;
        EXPECT_LE(shown.size(), width) << "the guide line is wider than the engine was told";
        EXPECT_EQ(shown.compare(0, 2, "\xA3\xB1"), 0) << shown;
        EXPECT_EQ(shown.compare(2, 16, fakeUim().candidateTexts[c.firstShown]), 0) << shown;
        EXPECT_NE(shown.find("  26/40"), std::string::npos) << shown;
        // 1 chooses the first on the page.
        EXPECT_EQ(fakeUim().candidateIndex, c.firstShown) << "width " << c.width;
    }
    // The widest mode text, which the guide line's width leaves room for.
    EXPECT_EQ(uimKanjiControl(0, KC_QUERYMAXMODESTR, nullptr), 6);
}

// A resize with the list open: told the new width, the adapter builds its guide line
// again when the key loop asks, the same candidate chosen.
TEST_F(UimEngine, OpenListIsPagedAgainAtANewWidth) {
    for (int i = 0; i < 40; ++i) {
        std::string text;
        for (int k = 0; k < 8; ++k) text += kanji.substr(0, 2);
        text[1] = static_cast<char>(0xA1 + i);
        fakeUim().candidateTexts.push_back(text);
    }
    engineDoes([](int key, int) {
        FakeUim& uim = fakeUim();
        if (key == 'x') uim.showPreedit({{focused, kanji}});
        if (key == ' ') {
            uim.openList(40, 10);
            uim.select(25);
        }
        return 0;
    });
    editor.keys = {15, 'x', ' '};
    EXPECT_THROW(editor.getkey(), OutOfKeys);
    const std::string before = editor.session().guideCopy;
    EXPECT_EQ(before.compare(2, 16, fakeUim().candidateTexts[24]), 0);
    uimKanjiControl(0, KC_SETWIDTH, reinterpret_cast<char*>(static_cast<std::intptr_t>(33)));
    editor.repageGuideLine();
    const std::string after = editor.session().guideCopy;
    EXPECT_LE(after.size(), 33u);
    EXPECT_EQ(after.compare(2, 16, fakeUim().candidateTexts[25]), 0) << after;
    EXPECT_NE(after.find("  26/40"), std::string::npos) << after;
}

// SKK leaves the segment being converted empty while its list is open: the line shows the
// candidate chosen there, without the dictionary's note.
TEST_F(UimEngine, EmptySegmentShowsTheCandidateChosenInTheList) {
    const std::string marker = "\xA2\xA7";  // ▼
    fakeUim().candidateTexts = {kanji + ";note", nihongo};
    engineDoes([&](int key, int) {
        FakeUim& uim = fakeUim();
        if (key == 'x') uim.showPreedit({{reading, marker}, {focused, ""}});
        if (key == ' ') uim.openList(2, 10);
        return 0;
    });
    editor.keys = {15, 'x', ' '};
    EXPECT_THROW(editor.getkey(), OutOfKeys);
    // |▼日本語|, the candidate reversed.
    EXPECT_NE(editor.marked.find("<r>\x93\xFA\x96\x7B\x8C\xEA<n>|"), std::string::npos)
        << editor.marked;
}

TEST_F(UimEngine, CommitWithoutAPreeditIsHandedOutOnce) {
    // An engine that commits a key's text at once, as SKK does for kana, with no
    // preedit before or after.
    const std::string period = "\xA1\xA3";  // 。
    engineDoes([&](int key, int) {
        if (key == '.') fakeUim().commit(period.c_str());
        return 0;
    });
    editor.keys = {15, '.', 'z'};
    EXPECT_EQ(editor.getkey(), 0x8142);
    // Taken by the engine: 'z' does nothing and '.' does not come back as well.
    EXPECT_THROW(editor.getkey(), OutOfKeys);
    EXPECT_EQ(editor.output, "");
    EXPECT_EQ(editor.preedit(), 0);
}

TEST_F(UimEngine, CommitLongerThanTheResultBufferLosesNothing) {
    // 200 あ, 400 bytes: what does not fit comes with the next key.
    std::string many;
    for (int i = 0; i < 200; ++i) many += "\xA4\xA2";
    engineDoes([&](int key, int) {
        if (key == UKey_Return) fakeUim().commit(many.c_str());
        return 0;
    });
    editor.keys = {15, 13, 'z'};
    EXPECT_EQ(take(200), Keys(200, 0x82A0));
    EXPECT_THROW(editor.getkey(), OutOfKeys);
}

TEST_F(UimEngine, KeysTheEngineLeavesComeBackAsTheEditorsKeys) {
    // Cursor and function keys reach the engine as its own key symbols while something is
    // composed; those it leaves alone come back as the editor's keys.
    engineDoes([](int key, int) {
        if (key == 'a') fakeUim().showPreedit({{reading, "\xA4\xA2"}});
        return key == UKey_Up || key == UKey_F1 ? 1 : 0;
    });
    editor.keys = {15, 'a', 328};
    EXPECT_EQ(editor.getkey(), 328);
    editor.keys = {'a', 315};
    EXPECT_EQ(editor.getkey(), 315);
    EXPECT_EQ(fakeUim().keys[1], std::make_pair(int{UKey_Up}, 0));
    EXPECT_EQ(fakeUim().keys[3], std::make_pair(int{UKey_F1}, 0));
}

TEST_F(UimEngine, TypedDoubleByteCharacterCommitsTheReadingFirst) {
    // An engine that keeps its reading on Enter, and leaves Enter alone: what is shown is
    // committed all the same, and Enter does not come back to accept the line.
    engineDoes([](int key, int) {
        if (key == 'a') fakeUim().showPreedit({{reading, "\xA4\xA2"}, {cursorMark, ""}});
        return key == UKey_Return ? 1 : 0;
    });
    editor.keys = {15, 'a', 0x82A2};
    EXPECT_EQ(take(2), (Keys{0x82A0, 0x82A2}));  // あ, then the typed い
    EXPECT_THROW(editor.getkey(), OutOfKeys);    // and nothing behind them
    EXPECT_EQ(fakeUim().keys.back().first, UKey_Return);
    EXPECT_EQ(fakeUim().resets, 1);
}

TEST(UimKeys, LibraryCodesBecomeUimKeyEvents) {
    struct Case {
        int code;
        int key;
        int modifiers;
    };
    const Case cases[] = {
        {'a', 'a', 0},
        {'N', 'N', 0},
        {' ', ' ', 0},
        {1, 'a', UMod_Control},
        {7, 'g', UMod_Control},
        {9, 'i', UMod_Control},
        {8, UKey_Backspace, 0},
        {13, UKey_Return, 0},
        {27, UKey_Escape, 0},
        {0x7F, UKey_Delete, 0},
        {0x82, UKey_Up, 0},
        {0x83, UKey_Left, 0},
        {0x84, UKey_Right, 0},
        {0x85, UKey_Down, 0},
        {0x87, UKey_Next, 0},
        {0x88, UKey_Prior, 0},
        {0x89, UKey_Home, 0},
        {0x8C, UKey_End, 0},
        {0x99, UKey_Left, UMod_Control},
        {0xE0, UKey_F1, 0},
    };
    for (const Case& c : cases) {
        const UimKeyEvent event = uimKeyFor(c.code);
        EXPECT_EQ(event.key, c.key) << "code " << c.code;
        EXPECT_EQ(event.modifiers, c.modifiers) << "code " << c.code;
    }
}

// The same adapter in the engine's own process, as the start-up runs it: what the key loop
// sees is the same, and an engine that hangs or crashes on a key is left behind.
class UimEngineProcess : public UimEngine {
  protected:
    void SetUp() override {
        resetFakeUim();
        fakeUim().properties = "leaf\tja_hiragana\t\xA4\xA2\thiragana\tHiragana\taction_h\t*\n";
    }

    // Starts the process once the test scripted the engine: the process has the script
    // as it stood then, and the session starts with it.
    void start() {
        ASSERT_EQ(startEngineProcess({"anthy"}), EngineStart::running);
        freshConversionEngine(processKanjiString, processKanjiControl);
        editor.session() = ConversionState();
    }

    void TearDown() override {
        stopEngineProcess();
        freshConversionEngine();
    }
};

TEST_F(UimEngineProcess, ReadingConvertsAsInTheProcess) {
    engineDoes([](int key, int) {
        FakeUim& uim = fakeUim();
        if (key == 'n') uim.showPreedit({{reading, "n"}, {cursorMark, ""}});
        if (key == 'i') uim.showPreedit({{reading, ni}, {cursorMark, ""}});
        if (key == ' ') uim.showPreedit({{focused, kanji}});
        if (key == UKey_Return) {
            uim.commit(kanji.c_str());
            uim.showPreedit({});
        }
        return 0;
    });
    start();
    editor.keys = {15, 'n', 'i', ' ', 13};
    EXPECT_EQ(take(3), (Keys{sjisNi, sjisHon, sjisGo}));
    EXPECT_EQ(statusChanges(),
              (std::vector<std::string>{hiraganaMode, convertingMode, hiraganaMode}));
    EXPECT_NE(editor.output.find("|\x93\xFA\x96\x7B\x8C\xEA|"), std::string::npos);
}

TEST_F(UimEngineProcess, KeysInDirectInputComeBackAsThemselvesBehindWhatACommitLeft) {
    // 1,500 あ committed on Enter, more than the next two answers hold: back in direct
    // input, the keys typed come behind the rest of it, each as itself.
    std::string many;
    for (int i = 0; i < 1500; ++i) many += "\xA4\xA2";
    engineDoes([many](int key, int) {
        if (key == UKey_Return) fakeUim().commit(many.c_str());
        return 0;
    });
    start();
    editor.keys = {'a', 15, 13, 15, 'z', 'y', 15};
    EXPECT_EQ(editor.getkey(), 'a');
    EXPECT_EQ(take(1500), Keys(1500, 0x82A0));
    EXPECT_EQ(take(2), (Keys{'z', 'y'}));
    EXPECT_THROW(editor.getkey(), OutOfKeys);
    EXPECT_EQ(statusChanges().back(), hiraganaMode);  // Ctrl-O still reaches the engine
}

TEST_F(UimEngineProcess, EngineThatHangsOrCrashesOnAKeyIsLeftBehind) {
    const struct {
        const char* name;
        void (*fault)();
        const char* message;
    } cases[] = {
        {"hang", [] { sleep(60); }, "Conversion is off: the engine did not answer in time."},
        {"crash", [] { raise(SIGSEGV); }, "Conversion is off: the engine failed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        editor.status.clear();
        auto fault = c.fault;
        engineDoes([fault](int key, int) {
            if (key == 'n') fakeUim().showPreedit({{reading, ni}, {cursorMark, ""}});
            if (key == 'x') fault();
            return 0;
        });
        start();
        // The reading as shown is committed, the message shown, and keys come back as
        // themselves from then on: Ctrl-O as well.
        editor.keys = {15, 'n', 'x', 'a', 15, 'b'};
        constexpr KeyCode sjisKanaNi = 0x82C9;  // に
        EXPECT_EQ(take(4), (Keys{sjisKanaNi, 'a', 15, 'b'}));
        EXPECT_EQ(lastStatus(), c.message);
        EXPECT_EQ(processKanjiControl(0, KC_QUERYCONNECTION, nullptr), 0);
        EXPECT_STREQ(engineProcessFault(), c.message);
        stopEngineProcess();
    }
}

TEST(UimStart, EngineThatFailsToStartLeavesNothingRunning) {
    struct Case {
        const char* name;
        std::function<void(FakeUim&)> setUp;
    };
    const Case cases[] = {
        {"uim_init fails", [](FakeUim& uim) { uim.initResult = -1; }},
        {"no context", [](FakeUim& uim) { uim.createFails = true; }},
        {"another engine given", [](FakeUim& uim) { uim.engineGiven = "direct"; }},
    };
    for (const Case& c : cases) {
        resetFakeUim();
        c.setUp(fakeUim());
        EXPECT_FALSE(startUimEngine({"anthy", "anthy-utf8"})) << c.name;
        EXPECT_FALSE(uimEngineRunning()) << c.name;
        EXPECT_EQ(fakeUim().quits, fakeUim().inits) << c.name;
        EXPECT_EQ(fakeUim().releases, fakeUim().contexts) << c.name;
        // The entry points behave as direct input, and commit nothing on request.
        char buffer[4];
        jrKanjiStatus status;
        EXPECT_EQ(uimKanjiString(0, 'q', buffer, sizeof buffer, &status), 1) << c.name;
        EXPECT_EQ(buffer[0], 'q');
        EXPECT_EQ(status.length, 0);
    }
    // Each name is asked for in turn.
    EXPECT_EQ(fakeUim().enginesAsked, (std::vector<std::string>{"anthy", "anthy-utf8"}));
}

TEST(UimStart, StartUpWithAnEngineThatFailsLeavesConversionOff) {
    resetFakeUim();
    fakeUim().initResult = -1;
    setenv("QUORLINE_ENGINE", "uim:anthy", 1);
    freshConversionEngine();
    conversionEngine().startupPending = 1;
    conversionEngine().startupOnce();
    {
        RecordingCanna editor;
        EXPECT_EQ(conversionEngine().conversionActive, 0);
        editor.keys = {15, 'a'};
        EXPECT_EQ(editor.getkey(), 15);
    }
    unsetenv("QUORLINE_ENGINE");
}

TEST(EngineChoice, SettingsName) {
    struct Case {
        const char* setting;
        bool canna;
        bool needsServer;
        std::vector<std::string> uim;
    };
    const Case cases[] = {
        {nullptr, true, true, {"anthy", "anthy-utf8"}},
        {"", true, true, {"anthy", "anthy-utf8"}},
        {"canna", true, false, {}},
        {"uim:anthy", false, false, {"anthy", "anthy-utf8"}},
        {"uim:skk", false, false, {"skk"}},
        {"uim:mozc", false, false, {"mozc"}},
        {"uim:", false, false, {}},
        {"none", false, false, {}},
        {"kanna", false, false, {}},
    };
    for (const Case& c : cases) {
        const EngineChoice choice = engineChoice(c.setting);
        const char* name = c.setting ? c.setting : "(unset)";
        EXPECT_EQ(choice.canna, c.canna) << name;
        EXPECT_EQ(choice.cannaNeedsServer, c.needsServer) << name;
        EXPECT_EQ(choice.uimEngines, c.uim) << name;
    }
}

// The default: Canna while its server answers, and otherwise Anthy through uim.
TEST(EngineChoice, DefaultFallsBackToUimWhenCannasServerDoesNotAnswer) {
    char host[40];
    if (gethostname(host, sizeof host) != 0) GTEST_SKIP();
    for (const bool answers : {true, false}) {
        resetFakeUim();
        FakeLibrary library;
        library.connected = answers ? 1 : 0;
        unsetenv("QUORLINE_ENGINE");
        freshConversionEngine();
        conversionEngine().startupPending = 1;
        conversionEngine().startupOnce();
        if (conversionEngine().conversionActive == 0)
            GTEST_SKIP() << "the local host does not resolve";
        if (answers) {
            EXPECT_NE(conversionEngine().jrKanjiString, processKanjiString);
            EXPECT_TRUE(fakeUim().enginesAsked.empty());
        } else {
            // The engine runs in a process of its own, which asked uim for it.
            EXPECT_EQ(conversionEngine().jrKanjiString, processKanjiString);
            EXPECT_EQ(processKanjiControl(0, KC_QUERYCONNECTION, nullptr), 1);
            // Canna was finalised before it was left.
            EXPECT_EQ(library.requests.back().first, KC_FINALIZE);
        }
        conversionEngine().stopConversion();
        EXPECT_EQ(processKanjiControl(0, KC_QUERYCONNECTION, nullptr), 0);
    }
}

}  // namespace
