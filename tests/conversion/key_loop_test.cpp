#include <gtest/gtest.h>

#include <algorithm>

#include "common/key_names.h"
#include "conversion/conversion_engine.h"
#include "conversion_fixture.h"

namespace {

using Keys = std::vector<KeyCode>;

constexpr KeyCode up = 328;
constexpr KeyCode ctrlUp = 397;
const std::string nihongoEuc = "\xC6\xFC\xCB\xDC\xB8\xEC";
constexpr KeyCode ni = 0x93FA, hon = 0x967B, go = 0x8CEA;

TEST(ConversionOff, KeysComeStraightFromTheKeyboard) {
    freshConversionEngine();
    FakeLibrary library;
    RecordingCanna editor;
    const Keys typed = {'a', 10, 13, up, 0xB1, 0x82A0, 511, 27};
    editor.keys.assign(typed.begin(), typed.end());
    Keys got;
    for (size_t i = 0; i < typed.size(); ++i) got.push_back(editor.getkey());
    EXPECT_EQ(got, typed);
    EXPECT_TRUE(library.codes.empty());
    EXPECT_TRUE(editor.status.empty());
    EXPECT_EQ(editor.output, "");
}

using KeyLoop = ConversionOn;

TEST_F(KeyLoop, KeysReachTheLibraryTranslated) {
    // Extended keys go to the library only once an echo is shown in this call.
    const Keys extended = {315, 327, 328, 329, 331, 333, 335, 336, 337, 338, 339, 371,
                           372, 397, 401, 316, 317, 318, 319, 320, 321, 322, 323, 324};
    const std::vector<int> codes = {0xE0, 0x89, 0x82, 0x88, 0x83, 0x84, 0x8C, 0x85,
                                    0x87, 0x86, 0x7F, 0x99, 0x9A, 0x98, 0x9B, 0xE1,
                                    0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9};
    editor.keys = {10, 'a'};
    library.responses = {echoes("x"), echoes("a")};
    for (KeyCode key : extended) {
        editor.keys.push_back(key);
        library.responses.push_back(echoes("a"));
    }
    editor.keys.push_back('b');
    library.responses.push_back(commits("b"));

    EXPECT_EQ(editor.getkey(), 'b');
    std::vector<int> expected = {13, 'a'};
    expected.insert(expected.end(), codes.begin(), codes.end());
    expected.push_back('b');
    EXPECT_EQ(library.codes, expected);
}

// The library keeps only the low byte of a code it does not know: F11 (0x185) would be
// Down, Alt-B (0x130) a '0'.
TEST_F(KeyLoop, KeyWithoutALibraryCodeNeverReachesTheLibrary) {
    editor.keys = {'a', key::f11, key::altB, 13, key::f11};
    library.responses = {echoes("\xA4\xA2"), commits("\xA4\xA2")};
    // While the reading shows, they do nothing; with none, they are the editor's.
    EXPECT_EQ(editor.getkey(), 0x82A0);
    EXPECT_EQ(editor.getkey(), key::f11);
    EXPECT_EQ(library.codes, (std::vector<int>{'a', 13}));
}

TEST_F(KeyLoop, BasicKeysHandTheLibraryOnlyTheOriginalFunctionKey) {
    conversionEngine().functionKeys = false;
    editor.keys = {'a', key::f1, key::f2, key::f7, key::f10, 13};
    library.responses = {echoes("\xA4\xA2"), echoUnchanged(), commits("\xA4\xA2")};
    EXPECT_EQ(editor.getkey(), 0x82A0);
    EXPECT_EQ(library.codes, (std::vector<int>{'a', 0xE0, 13}));
}

TEST_F(KeyLoop, CommittedLibraryCodesComeBackAsExtendedKeys) {
    library.responses = {
        commits("\x7F\x82\x83\x84\x85\x86\x87\x88\x89\x8C\x98\x99\x9A\x9B\xE0\xFF")};
    editor.keys = {'x'};
    EXPECT_EQ(take(16), (Keys{339, 328, 331, 333, 336, 338, 337, 329, 327, 335, 397, 371, 372, 401,
                              315, 511}));
}

TEST_F(KeyLoop, LineFeedHandedBackByTheLibraryArrivesAsEnter) {
    editor.keys = {10};
    EXPECT_EQ(editor.getkey(), 13);
}

TEST_F(KeyLoop, KanjiOfTheFunctionKeyRowsAreNotTakenForFunctionKeys) {
    // 0xE0 0xA1 is a kanji of JIS X 0208 row 64, 0xE9 0xFE one of row 73; 0xE0 to 0xE9
    // before anything else are F1 to F10.
    library.responses = {
        commits("\xE0\xA1"
                "a\xE0"
                "b\xE9\xFE"
                "\xE6"
                "c\xE9")};
    editor.keys = {'x'};
    EXPECT_EQ(take(8), (Keys{0xE09F, 'a', key::f1, 'b', 0xE59E, key::f7, 'c', key::f10}));
}

TEST_F(KeyLoop, CommittedWordIsHandedOutOneKeyPerCallWithoutReadingTheKeyboard) {
    library.responses = {commits("abc")};
    editor.keys = {'a'};
    EXPECT_EQ(take(3), (Keys{'a', 'b', 'c'}));
    EXPECT_EQ(library.codes.size(), 1u);
    editor.keys = {'d'};
    EXPECT_EQ(editor.getkey(), 'd');
}

TEST_F(KeyLoop, CommittedKanjiBecomeShiftJisKeys) {
    library.responses = {
        commits("\xB4\xC1\xBB\xFA"
                "\x8E\xB1")};
    editor.keys = {' '};
    EXPECT_EQ(take(3), (Keys{0x8ABF, 0x8E9A, 0xB1}));
}

// Bytes that are not EUC-JP convert to whatever the arithmetic gives; keys are cut from
// those bytes as a whole, so each is one the editor takes.
TEST_F(KeyLoop, CommittedTextThatIsNotEucJpStillGivesWholeKeys) {
    const struct {
        const char* committed;
        Keys keys;
    } cases[] = {
        {"\x96\xA0"
         "A",
         {0x7B, 0x9E41}},  // 0x96 0xA0 converts to 0x7B 0x9E
        {"\x96\xA0\x7F", {0x7B, 0x9EFF, 0x53}},
        {"\x8E\x81\xA4\xA2", {0x8182, 0xA0}},  // a half-width byte that is a lead byte
        {"\x8E\xFF"
         "A",
         {extendedKey('A')}},
        {"\x96\xA0", {0x7B}},  // a lead byte left without a partner is dropped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.committed);
        library.responses = {commits(c.committed), commits("z")};
        editor.keys = {'x', 'z'};
        Keys expected = c.keys;
        expected.push_back('z');
        EXPECT_EQ(take(static_cast<int>(expected.size())), expected);
    }
}

TEST_F(KeyLoop, EchoIsShownAsPreeditAndErasedOnCommit) {
    editor.setLine("ab", 2);
    editor.keys = {'n', 'i', 13};
    library.responses = {echoes("n"), echoes("\xA4\xCB"), commits("\xC6\xFC")};
    EXPECT_EQ(editor.getkey(), 0x93FA);
    EXPECT_EQ(editor.output, "|n|\b\b\b|\x82\xC9|\b\b\b\b    \b\b\b\b");
    EXPECT_EQ(editor.preedit(), 0);
    EXPECT_EQ(editor.screen.row(0), "ab");
    EXPECT_EQ(editor.screen.cursorColumn(), 2);
}

TEST_F(KeyLoop, ReadingBegunWithACommitShowsOnceTheCommitIsInTheLine) {
    // One key commits a conversion and begins the next reading, as Anthy does.
    FakeResponse next = commits("ab");
    next.echo = "k";
    library.responses = {next};
    editor.keys = {'k'};
    EXPECT_EQ(take(2), (Keys{'a', 'b'}));
    EXPECT_EQ(editor.preedit(), 0);
    // The next call shows the reading before it waits for a key (and takes it off the
    // screen again as the keys run out).
    editor.output.clear();
    EXPECT_THROW(editor.getkey(), OutOfKeys);
    EXPECT_EQ(editor.output.rfind("|k|", 0), 0u) << editor.output;
    // Shown once: a later commit without an echo leaves nothing to show again.
    library.responses = {commits("c")};
    editor.keys = {'c'};
    EXPECT_EQ(editor.getkey(), 'c');
    editor.output.clear();
    EXPECT_THROW(editor.getkey(), OutOfKeys);
    EXPECT_EQ(editor.output, "");
}

TEST_F(KeyLoop, EmptyEchoErasesThePreeditAndReadsOn) {
    editor.setLine("", 0);
    editor.keys = {'n', 8, 'k'};
    library.responses = {echoes("n"), echoes(""), commits("k")};
    EXPECT_EQ(editor.getkey(), 'k');
    EXPECT_EQ(editor.output, "|n|\b\b\b   \b\b\b");
}

// The guide line must fit the status row behind the mode, but the library's own width
// stays where there is room for it.
TEST_F(KeyLoop, GuideLineWidthFollowsANarrowTerminal) {
    const struct {
        int columns;
        std::vector<std::pair<int, std::string>> requests;
    } steps[] = {
        {80, {{KC_QUERYMAXMODESTR, ""}}},
        {60, {{KC_QUERYMAXMODESTR, ""}, {KC_SETWIDTH, "53"}}},
        {40, {{KC_QUERYMAXMODESTR, ""}, {KC_SETWIDTH, "33"}}},
        {40, {{KC_QUERYMAXMODESTR, ""}}},
        {120, {{KC_QUERYMAXMODESTR, ""}, {KC_SETWIDTH, "70"}}},
    };
    for (const auto& step : steps) {
        library.requests.clear();
        editor.setScreenSize(step.columns, 25);
        EXPECT_EQ(library.requests, step.requests) << step.columns;
    }
}

// Esc and Ctrl-C during a reading: the library keeps the reading and says so with -1.
TEST_F(KeyLoop, UnchangedEchoStaysOnTheScreen) {
    editor.setLine("", 0);
    editor.keys = {'n', 27, 'a'};
    library.responses = {echoes("n"), echoUnchanged(), echoes("na")};
    EXPECT_THROW(editor.getkey(), OutOfKeys);
    EXPECT_EQ(editor.output, "|n|\b\b\b|na|\b\b\b\b    \b\b\b\b");
}

TEST_F(KeyLoop, LibraryErrorIsHandledLikeNothingCommitted) {
    editor.setLine("", 0);
    FakeResponse failed = echoes("n");
    failed.result = -1;
    library.responses = {failed, commits("z")};
    editor.keys = {'n', 'z'};
    EXPECT_EQ(editor.getkey(), 'z');
    EXPECT_EQ(editor.output.substr(0, 3), "|n|");
}

TEST_F(KeyLoop, ExtendedKeyBeforeAnyEchoBypassesTheLibrary) {
    editor.keys = {up};
    EXPECT_EQ(editor.getkey(), up);
    EXPECT_EQ(editor.status, (std::vector<std::string>{statusCleared}));

    library.responses = {modeTo("[ A ]", echoes(""))};
    editor.keys = {15, ctrlUp};
    EXPECT_EQ(editor.getkey(), ctrlUp);
    EXPECT_TRUE(library.codes == std::vector<int>{15});
    EXPECT_EQ(editor.status.back(), "[ A ]");
}

TEST_F(KeyLoop, ExtendedKeyDuringAnEchoGoesToTheLibrary) {
    editor.setLine("", 0);
    editor.keys = {'n', up};
    library.responses = {echoes("n"), commits("\x82")};
    EXPECT_EQ(editor.getkey(), up);
    EXPECT_EQ(library.codes, (std::vector<int>{'n', 0x82}));
}

// An echo cut to nothing by its incomplete character is still on the screen as "||":
// a key that bypassed the library would move the cursor under it.
TEST_F(KeyLoop, ExtendedKeyAfterAnEchoWithoutWholeCharactersGoesToTheLibrary) {
    editor.setLine("", 0);
    editor.keys = {'n', up};
    library.responses = {echoes("\xA4"), commits("\x82")};
    EXPECT_EQ(editor.getkey(), up);
    EXPECT_EQ(library.codes, (std::vector<int>{'n', 0x82}));
    EXPECT_EQ(editor.preedit(), 0);
}

TEST_F(KeyLoop, LineEndedWhileAKeyIsAwaitedTakesThePreeditAlong) {
    editor.setLine("ab", 2);
    editor.keys = {'n'};
    library.responses = {echoes("\xA4\xCB")};
    EXPECT_THROW(editor.getkey(), OutOfKeys);
    EXPECT_EQ(editor.preedit(), 0);
    EXPECT_EQ(editor.screen.row(0), "ab");
    EXPECT_EQ(editor.screen.cursorColumn(), 2);
}

TEST_F(KeyLoop, ModeAtTheStartOfACallIsShownUnlessBlank) {
    ConversionState& state = editor.session();
    std::strcpy(state.modeCopy, "      ");
    state.modeString = state.modeCopy;
    editor.keys = {'a'};
    editor.getkey();
    EXPECT_TRUE(editor.status.empty());

    std::strcpy(state.modeCopy, "[ \xA4\xA2 ]");
    editor.keys = {'a'};
    editor.getkey();
    EXPECT_EQ(editor.status, (std::vector<std::string>{"[ \xA4\xA2 ]"}));
}

TEST_F(KeyLoop, ModeChangeIsShownBeforeTheEchoOrCommitOfTheSameKey) {
    editor.setLine("", 0);
    library.responses = {modeTo("[ \xA4\xA2 ]", echoes("n")), modeTo("[mode2]", commits("x"))};
    editor.keys = {'n', 13};
    EXPECT_EQ(editor.getkey(), 'x');
    ASSERT_EQ(editor.status, (std::vector<std::string>{"[ \xA4\xA2 ]", "[mode2]"}));
    EXPECT_EQ(editor.statusAt[0], 0u);  // before the preedit "|n|"
    EXPECT_EQ(editor.statusAt[1], 3u);  // before the preedit is erased
    EXPECT_STREQ(editor.session().modeString, "[mode2]");
}

TEST_F(KeyLoop, LongModeIsCutBetweenCharacters) {
    std::string mode = "[";
    for (int i = 0; i < 15; ++i) mode += "\xA4\xA2";
    library.responses = {modeTo(mode, echoes(""))};
    editor.keys = {15, up};
    editor.getkey();
    EXPECT_EQ(std::string(editor.session().modeCopy), mode.substr(0, 19));
}

TEST_F(KeyLoop, GuideLineAlternatesWithTheMode) {
    ConversionState& state = editor.session();
    std::strcpy(state.modeCopy, "[M]");
    state.modeString = state.modeCopy;
    editor.setLine("", 0);
    editor.keys = {'a', 'b', 'c', 'd', ' ', 'e', 'f', 13};
    const FakeResponse ended = withGuide(echoes("f"), "");
    library.responses = {
        echoes("a"), echoes("b"), echoes("c"), echoes("d"), withGuide(echoes("e"), "1x 2y"),
        ended,       echoes("g"), commits("q")};
    EXPECT_EQ(editor.getkey(), 'q');
    // The call starts with the mode; then the second and fourth plain echo show it, the
    // guide line replaces it, and the echo that ends the guide line brings it back.
    EXPECT_EQ(editor.status, (std::vector<std::string>{"[M]", "[M]", "[M]", "[M]1x 2y", "[M]"}));
}

// The library reports its guide line only when it changes: a key it ignores while its
// list is open (Esc, for one) leaves the list on the bottom row, also behind a new mode and
// when the next call starts; only the library's closing of it gives the row back to the
// mode.
TEST_F(KeyLoop, BottomRowShowsTheGuideLineTheLibraryHolds) {
    const FakeResponse list = withGuide(modeTo("[L]", echoes("x")), "1x 2y");
    const std::string shown = "[L]1x 2y";
    const struct {
        const char* name;
        std::vector<FakeResponse> then;   // for the keys after the one that showed the list
        std::vector<std::string> status;  // the bottom row from the list on, each change once
        std::string nextCall;             // what the next call starts with
    } cases[] = {
        {"the same echo and no guide line", {echoes("x")}, {shown}, shown},
        {"the echo unchanged", {echoUnchanged()}, {shown}, shown},
        {"a new mode", {modeTo("[M]", echoes("x"))}, {shown, "[M]1x 2y"}, "[M]1x 2y"},
        {"the line ended from outside", {}, {shown}, shown},
        {"the list closed", {withGuide(echoes("x"), "")}, {shown, "[L]"}, "[L]"},
        {"closed with a new mode",
         {withGuide(modeTo("[K]", echoes("x")), "")},
         {shown, "[K]"},
         "[K]"},
        {"closed by a commit", {withGuide(commits("q"), "")}, {shown, "[L]"}, "[L]"},
        {"closed, the echo unchanged", {withGuide(echoUnchanged(), "")}, {shown, "[L]"}, "[L]"},
        {"closed with the echo", {withGuide(echoes(""), "")}, {shown, "[L]"}, "[L]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshConversionEngine(::jrKanjiString, ::jrKanjiControl);
        editor.session() = ConversionState();
        editor.status.clear();
        editor.setLine("", 0);
        library.responses = {echoes("x"), list};
        library.responses.insert(library.responses.end(), c.then.begin(), c.then.end());
        editor.keys = {'x', ' '};
        for (size_t i = 0; i < c.then.size(); ++i) editor.keys.push_back(27);
        if (!c.then.empty()) editor.keys.push_back('q');  // committed as it is
        try {
            editor.getkey();
        } catch (const OutOfKeys&) {
        }
        std::vector<std::string> changes;
        for (auto line = std::find(editor.status.begin(), editor.status.end(), shown);
             line != editor.status.end(); ++line) {
            if (changes.empty() || changes.back() != *line) changes.push_back(*line);
        }
        EXPECT_EQ(changes, c.status);

        editor.status.clear();
        library.responses.clear();
        editor.keys = {'y'};
        EXPECT_EQ(editor.getkey(), 'y');
        ASSERT_FALSE(editor.status.empty());
        EXPECT_EQ(editor.status.front(), c.nextCall);
    }
}

TEST_F(KeyLoop, DoubleByteCharacterTypedDuringConversionComesAfterTheCommit) {
    editor.setLine("", 0);
    editor.keys = {'n', 0x82A0};
    library.responses = {echoes("\xC6\xFC\xCB\xDC")};
    library.kakutei = commits("\xC6\xFC\xCB\xDC");
    EXPECT_EQ(editor.getkey(), ni);
    EXPECT_EQ(editor.preedit(), 0);
    EXPECT_EQ(editor.screen.row(0), "");
    EXPECT_EQ(take(2), (Keys{hon, 0x82A0}));
    EXPECT_EQ(library.requests.back().first, KC_KAKUTEI);
}

TEST_F(KeyLoop, DoubleByteCharacterAloneWhenNothingIsCommitted) {
    FakeResponse nothing;
    nothing.result = -5;  // counts as nothing
    library.kakutei = nothing;
    editor.keys = {0x82A0, 'z'};
    EXPECT_EQ(editor.getkey(), 0x82A0);
    EXPECT_EQ(editor.getkey(), 'z');
}

TEST_F(KeyLoop, HalfWidthKatakanaWithoutPreeditIsReturnedAtOnce) {
    editor.keys = {0xB1};
    EXPECT_EQ(editor.getkey(), 0xB1);
    EXPECT_TRUE(library.codes.empty());
    EXPECT_TRUE(library.requests.empty());
}

// Any single byte waits behind the commit, 0xFF and a lone lead byte as well: the queue
// holds whole keys.
TEST_F(KeyLoop, HighByteTypedDuringAPreeditCommitsFirst) {
    for (KeyCode typed : {0xB1, 0xFF, 0x81}) {
        SCOPED_TRACE(typed);
        editor.setLine("", 0);
        editor.keys = {'n', typed};
        library.responses = {echoes("\xA4\xCB")};
        library.kakutei = commits("\xA4\xCB");
        EXPECT_EQ(editor.getkey(), 0x82C9);
        EXPECT_EQ(editor.preedit(), 0);
        EXPECT_EQ(editor.getkey(), typed);
    }
}

TEST_F(KeyLoop, LongestCommitWithLibraryCodesLosesNoKey) {
    // 256 committed Up codes take two queue bytes each; the typed character follows.
    library.kakutei = commits(std::string(resultBufferSize, '\x82'));
    editor.keys = {0x82A0};
    Keys expected(resultBufferSize, up);
    expected.push_back(0x82A0);
    EXPECT_EQ(take(resultBufferSize + 1), expected);
    editor.keys = {'z'};
    EXPECT_EQ(editor.getkey(), 'z');
}

// Canna's longest reading (255 kana) is shown whole; an echo longer than the copy is cut
// between characters.
TEST_F(KeyLoop, LongEchoIsShownWholeAndCutBetweenCharactersBeyondItsCopy) {
    struct Case {
        int kana;
        int shownKana;
    };
    for (const Case c : {Case{255, 255}, Case{600, (echoCopySize - 2) / 2}}) {
        SCOPED_TRACE(c.kana);
        freshConversionEngine(::jrKanjiString, ::jrKanjiControl);
        editor.session() = ConversionState();
        editor.setLine("", 0);
        editor.output.clear();
        std::string echo = "a";
        for (int i = 0; i < c.kana; ++i) echo += "\xA4\xA2";
        library.responses = {echoes(echo), commits("z")};
        editor.keys = {'n', 'z'};
        EXPECT_EQ(editor.getkey(), 'z');
        const std::string shown = editor.output.substr(0, editor.output.find('\b'));
        std::string wanted = "|a";
        for (int i = 0; i < c.shownKana; ++i) wanted += "\x82\xA0";
        EXPECT_EQ(shown.substr(0, wanted.size() + 1), wanted + "|");
    }
}

// The library writes outside its buffers when a reading that kept romaji it could not
// turn into kana is converted, moved through or changed to another character class.
TEST_F(KeyLoop, ReadingWithStrayRomajiIsCommittedByAKeyThatWouldReachIt) {
    conversionEngine().guardsReading = true;
    editor.setLine("", 0);
    const std::string sokuonP = "\xA4\xC3p";  // っp, converted as it is
    editor.keys = {'p', 'p', ' ', 'o', 8, 1, 'z'};
    library.responses = {echoes("p"), echoes(sokuonP), converting(sokuonP, 0, 3),
                         echoes(sokuonP + "\xA4\xAA"), converting(sokuonP, 0, 3)};
    library.kakutei = commits(sokuonP);
    // Letters and Backspace still reach the reading; Ctrl-A commits it instead.
    EXPECT_EQ(take(2), (Keys{0x82C1, 'p'}));
    EXPECT_EQ(library.codes, (std::vector<int>{'p', 'p', ' ', 'o', 8}));
    EXPECT_EQ(library.requests.back().first, KC_KAKUTEI);
    EXPECT_EQ(editor.preedit(), 0);
    // The key that committed is then handled as if typed next: the library, holding no
    // reading now, hands Ctrl-A back to the editor.
    EXPECT_EQ(editor.getkey(), key::ctrlA);
    EXPECT_EQ(library.codes.back(), key::ctrlA);
    EXPECT_EQ(editor.getkey(), 'z');
    EXPECT_EQ(library.codes.back(), 'z');
}

TEST_F(KeyLoop, RomajiBeingTypedAtTheEndOfTheReadingHoldsNoKey) {
    conversionEngine().guardsReading = true;
    editor.setLine("", 0);
    const std::string nihoN = "\xA4\xCB\xA4\xDBn";  // にほn
    editor.keys = {'n', ' ', 13};
    library.responses = {echoes(nihoN), converting("\xC6\xFC\xCB\xDC", 0, 4),
                         commits("\xC6\xFC\xCB\xDC")};
    EXPECT_EQ(take(2), (Keys{ni, hon}));
    EXPECT_EQ(library.codes, (std::vector<int>{'n', ' ', 13}));
    EXPECT_TRUE(library.requests.empty());
}

// In the class mode, a move out of the changed text into a converted segment leaves the
// library in a state where the next character typed writes outside its buffers and
// drops the reading.
const std::string readingMode = "[ \xA4\xA2 ]", classMode = "[\xBB\xFA\xBC\xEF]",
                  convertingMode = "[\xB4\xC1\xBB\xFA]";
const std::string aKanji = "\xB0\xA4", aHiragana = "\xA4\xA2", aKatakana = "\xA5\xA2";
constexpr KeyCode aKanjiSjis = 0x88A2, aKatakanaSjis = 0x8341;

TEST_F(KeyLoop, MoveOutOfAClassChangedReadingCommitsIt) {
    conversionEngine().guardsReading = true;
    editor.setLine("", 0);
    editor.keys = {'a', ' ', 'a', key::ctrlN, key::ctrlF, 'p'};
    library.responses = {echoes(aHiragana), modeTo(convertingMode, converting(aKanji, 0, 2)),
                         modeTo(readingMode, echoes(aKanji + aHiragana)),
                         modeTo(classMode, converting(aKanji + aKatakana, 2, 2))};
    library.kakutei = modeTo(readingMode, commits(aKanji + aKatakana));
    EXPECT_EQ(take(2), (Keys{aKanjiSjis, aKatakanaSjis}));
    EXPECT_EQ(library.codes, (std::vector<int>{'a', ' ', 'a', key::ctrlN}));
    EXPECT_EQ(library.requests.back().first, KC_KAKUTEI);
    EXPECT_EQ(editor.preedit(), 0);
    // Ctrl-F then reaches the library, which hands it back with no reading; the letter
    // after it starts a reading of its own.
    EXPECT_EQ(editor.getkey(), key::ctrlF);
    EXPECT_EQ(editor.getkey(), 'p');
    EXPECT_EQ(library.codes.back(), 'p');
}

// On a converted segment, Ctrl-K and Ctrl-D cut the segments off at the cursor and leave
// the library reading freed memory when the next character is typed.
TEST_F(KeyLoop, KeyThatCutsAConvertedSegmentCommitsItFirst) {
    conversionEngine().guardsReading = true;
    editor.setLine("", 0);
    editor.keys = {'n', ' ', key::ctrlK, 't'};
    library.responses = {echoes("\xA4\xCB"), modeTo(convertingMode, converting(nihongoEuc, 0, 6))};
    library.kakutei = modeTo(readingMode, commits(nihongoEuc));
    EXPECT_EQ(take(3), (Keys{ni, hon, go}));
    EXPECT_EQ(library.requests.back().first, KC_KAKUTEI);
    // Then Ctrl-K reaches the library with no reading, which hands it back.
    EXPECT_EQ(editor.getkey(), key::ctrlK);
    EXPECT_EQ(editor.getkey(), 't');
    EXPECT_EQ(library.codes, (std::vector<int>{'n', ' ', key::ctrlK, 't'}));
}

TEST_F(KeyLoop, LettersOfTheClassModeAreNoStrayRomaji) {
    // ka, Up: the reading as letters in the class mode; Ctrl-G steps back to the kana.
    conversionEngine().guardsReading = true;
    editor.setLine("", 0);
    const std::string ka = "\xA4\xAB";
    editor.keys = {'k', 'a', key::up, key::ctrlG, 13};
    library.responses = {echoes("k"), echoes(ka), modeTo(classMode, converting("ka", 0, 2)),
                         modeTo(readingMode, echoes(ka)), commits(ka)};
    EXPECT_EQ(editor.getkey(), 0x82A9);
    EXPECT_EQ(library.codes, (std::vector<int>{'k', 'a', 0x82, key::ctrlG, 13}));
    EXPECT_TRUE(library.requests.empty());
}

TEST_F(KeyLoop, ClassChangesAndTheKeysThatEndThemStillReachTheReading) {
    conversionEngine().guardsReading = true;
    editor.setLine("", 0);
    editor.keys = {'a', key::ctrlN, key::down, key::ctrlP, 'k', 8, key::ctrlN, 13};
    library.responses = {echoes(aHiragana),
                         modeTo(classMode, converting(aKatakana, 0, 2)),
                         converting("\x8E\xB1", 0, 2),
                         converting(aKatakana, 0, 2),
                         modeTo(readingMode, echoes(aKatakana + "k")),
                         echoes(aKatakana),
                         modeTo(classMode, converting(aKatakana, 0, 2)),
                         modeTo(readingMode, commits(aKatakana))};
    EXPECT_EQ(editor.getkey(), aKatakanaSjis);
    EXPECT_EQ(library.codes,
              (std::vector<int>{'a', key::ctrlN, 0x85, key::ctrlP, 'k', 8, key::ctrlN, 13}));
    EXPECT_TRUE(library.requests.empty());
}

}  // namespace
