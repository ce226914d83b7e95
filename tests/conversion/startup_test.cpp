/*
 * Exercises the start and end of conversion, from the choice of drive and initialization file up
 * to the loading and release of the library. The first tables run against FakeServices, whose log
 * gives the order of events; the later tests drive the real engine object with a fake library that
 * records its requests. That engine and the environment variables are shared by the whole process,
 * so a test sets its variables, makes the engine fresh, marks the start-up as pending, runs it,
 * and removes the variables again.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "conversion/conversion_engine.h"
#include "conversion/startup_services.h"
#include "fake_canna.h"
#include "fake_library.h"
#include "platform/loader/host_lookup.h"
#include "platform/loader/module_loader.h"
#include "recording_canna.h"

namespace {

// The default path with its "?" replaced by the drive from SCRIPTDRIVE.
const std::string defaultOnE = "E:/usr/local/canna/lib/default.canna";

// Drives C, D and E, C current; every change of drive and every request is logged.
class FakeServices : public StartupServices {
  public:
    std::map<std::string, std::string> variables;
    std::set<std::string> files;
    int drive = 'C';
    std::string log;

    // Null means unset and "" means set but empty, as with getenv; the table has cases for both.
    // The pointer refers to the string in the map and holds while that entry is unchanged.
    const char* environment(const char* name) override {
        auto found = variables.find(name);
        return found == variables.end() ? nullptr : found->second.c_str();
    }
    bool fileExists(const char* path) override { return files.count(path) > 0; }
    int currentDrive() override { return drive; }
    // A refused letter leaves the current drive as it was, which is why the case with drive Q
    // still initializes on C.
    int changeDrive(int letter) override {
        if (letter < 'C' || letter > 'E') {
            note(std::string("no drive ") + static_cast<char>(letter));
            return -1;
        }
        drive = letter;
        note(std::string("drive ") + static_cast<char>(letter));
        return 0;
    }
    int control(int request, char* argument) override {
        if (request == KC_SETINITFILENAME) note(std::string("file ") + argument);
        // Logs the drive current at this moment, so the log tells whether the change of drive came
        // before the initialization. The argument is read for the file name request alone.
        if (request == KC_INITIALIZE) note(std::string("init on ") + static_cast<char>(drive));
        return 0;
    }

  private:
    void note(const std::string& event) { log += (log.empty() ? "" : "; ") + event; }
};

// Settings and existing files, with the exact log they must lead to.
struct StartupCase {
    const char* name;
    std::map<std::string, std::string> variables;
    std::set<std::string> files;
    const char* log;
};

// Too long for the path of the per-user file, although that file is listed as existing. This is a
// tighter limit than the library's own, which lets a HOME of 1011 bytes pass in the table further
// down.
const std::string longHome(300, 'h');

// A KANSET that is not empty decides alone; otherwise the file under HOME comes first, then the
// default file on SCRIPTDRIVE. "D:,/f.canna" gives drive D, the file behind the comma,
// initialization on D and the return to C. Without a comma, as in "D:/f.canna", what follows the
// colon is dropped. Every log ends with "drive C", even where the drive never changed.
const StartupCase startupCases[] = {
    {"DefaultFileOnScriptDrive",
     {{"SCRIPTDRIVE", "E"}},
     {defaultOnE},
     "drive E; init on E; drive C"},
    {"PerUserFileKeepsTheDrive",
     {{"HOME", "/home/u"}, {"SCRIPTDRIVE", "E"}},
     {"/home/u/.canna", defaultOnE},
     "init on C; drive C"},
    {"EmptyHomeCountsAsMissing",
     {{"HOME", ""}, {"SCRIPTDRIVE", "E"}},
     {defaultOnE},
     "drive E; init on E; drive C"},
    {"HomeTooLongCountsAsMissing",
     {{"HOME", longHome}, {"SCRIPTDRIVE", "E"}},
     {longHome + "/.canna", defaultOnE},
     "drive E; init on E; drive C"},
    {"NoDefaultFileOnScriptDrive", {{"SCRIPTDRIVE", "E"}}, {}, "init on C; drive C"},
    {"CommaAndFile", {{"KANSET", ",/etc/my.canna"}}, {}, "file /etc/my.canna; init on C; drive C"},
    {"DriveOnly", {{"KANSET", "D"}}, {}, "drive D; init on D; drive C"},
    {"DriveColonCommaFile",
     {{"KANSET", "D:,/f.canna"}},
     {},
     "drive D; file /f.canna; init on D; drive C"},
    {"DriveCommaFile",
     {{"KANSET", "D,/f.canna"}},
     {},
     "drive D; file /f.canna; init on D; drive C"},
    {"DriveColonAnythingElse", {{"KANSET", "D:/f.canna"}}, {}, "drive D; init on D; drive C"},
    {"DriveColonCommaNothing", {{"KANSET", "D:,"}}, {}, "drive D; file ; init on D; drive C"},
    {"KansetIgnoresHomeAndScriptDrive",
     {{"KANSET", "D"}, {"SCRIPTDRIVE", "E"}},
     {defaultOnE},
     "drive D; init on D; drive C"},
    {"EmptyKansetIsUnset",
     {{"KANSET", ""}, {"SCRIPTDRIVE", "E"}},
     {defaultOnE},
     "drive E; init on E; drive C"},
    {"NotADrive", {{"KANSET", "Q,/f"}}, {}, "no drive Q; file /f; init on C; drive C"},
};

class InitializationSettings : public testing::TestWithParam<StartupCase> {};

TEST_P(InitializationSettings, DriveAndFileDuringInitialization) {
    FakeServices services;
    services.variables = GetParam().variables;
    services.files = GetParam().files;
    // A writable array, new for each case, so that a drive letter put in place of the "?" does not
    // carry over to the next one.
    char defaultInitPath[] = "?:/usr/local/canna/lib/default.canna";
    initializeConversion(services, defaultInitPath);
    EXPECT_EQ(services.log, GetParam().log);
    EXPECT_EQ(services.drive, 'C');
}

// GoogleTest builds the test names from these, so each must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Kanset, InitializationSettings, testing::ValuesIn(startupCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct LimitCase {
    const char* name;
    std::map<std::string, std::string> variables;
    bool fits;
};

// The file part of KANSET, after its drive and comma: a name of n bytes.
std::string kansetNaming(const char* prefix, std::size_t n) {
    return prefix + std::string(n, 'f');
}

// Limits are tried at the longest value that fits and one byte more: 1011 and 1012 for HOME, 1023
// and 1024 for CANNAFILE, 207 and 208 for the file name in KANSET. The last case shows that one
// setting is enough to refuse: HOME counts here even beside a KANSET with which
// initializeConversion ignores it.
const LimitCase limitCases[] = {
    {"NothingSet", {}, true},
    {"LongestHome", {{"HOME", std::string(1011, 'h')}}, true},
    {"HomeTooLong", {{"HOME", std::string(1012, 'h')}}, false},
    {"LongestCannaFile", {{"CANNAFILE", std::string(1023, 'c')}}, true},
    {"CannaFileTooLong", {{"CANNAFILE", std::string(1024, 'c')}}, false},
    {"LongestFileName", {{"KANSET", kansetNaming(",", 207)}}, true},
    {"FileNameTooLong", {{"KANSET", kansetNaming(",", 208)}}, false},
    {"FileNameAfterDriveTooLong", {{"KANSET", kansetNaming("D:,", 208)}}, false},
    {"LongestFileNameAfterDrive", {{"KANSET", kansetNaming("D,", 207)}}, true},
    // Only the file part goes to the library; the rest is never passed on.
    {"LongKansetWithoutFilePart", {{"KANSET", kansetNaming("D:", 400)}}, true},
    {"EmptyKanset", {{"KANSET", ""}}, true},
    {"HomeTooLongBesideAFileName",
     {{"KANSET", ",/etc/my.canna"}, {"HOME", std::string(1012, 'h')}},
     false},
};

class LibraryLimits : public testing::TestWithParam<LimitCase> {};

TEST_P(LibraryLimits, SettingsThatOverflowTheLibraryAreRefused) {
    FakeServices services;
    services.variables = GetParam().variables;
    EXPECT_EQ(settingsFitLibrary(services), GetParam().fits);
    EXPECT_EQ(services.log, "") << "nothing is asked of the library or the drive";
}

INSTANTIATE_TEST_SUITE_P(Startup, LibraryLimits, testing::ValuesIn(limitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InitializationSettingsOnThisSystem, DriveStepsChangeNothing) {
    // No drive letters here: the drive part of KANSET is ignored, the file part is not.
    FakeLibrary library;
    setenv("KANSET", "D:,/etc/x.canna", 1);
    StartupServices system(::jrKanjiControl);
    initializeConversion(system, conversionEngine().defaultInitPath);
    unsetenv("KANSET");
    // Two requests and no more: the file name must come before the initialization that uses it.
    ASSERT_EQ(library.requests.size(), 2u);
    EXPECT_EQ(library.requests[0],
              std::make_pair(int{KC_SETINITFILENAME}, std::string("/etc/x.canna")));
    EXPECT_EQ(library.requests[1].first, KC_INITIALIZE);
}

// Start-up leaves conversion off where the host name does not resolve, so the tests that need it
// skip themselves on such a machine. The lookup runs only once the name has fitted into the
// buffer.
bool hostResolves() {
    char host[40];
    return platform::localHostName(host, sizeof host) && platform::hostKnown(host);
}

TEST(ConversionStartup, RunsOnceAndShowsOnlyTheFinalizationWarnings) {
    if (!hostResolves()) GTEST_SKIP() << "the local host name does not resolve";
    FakeLibrary library;
    library.initializeWarnings = {"not shown"};
    // Grows to 401 bytes, one for the "w" and two for each of 200 characters, well past what is
    // shown of a warning.
    std::string longWarning = "w";
    while (longWarning.size() < 400) longWarning += "\xA4\xA2";
    library.finalizeWarnings = {"\xBC\xAD\xBD\xF1", longWarning};  // 辞書
    setenv("KANSET", ",/etc/fake.canna", 1);
    // Named outright, Canna is used without asking whether its server answers.
    setenv("QUORLINE_ENGINE", "canna", 1);
    freshConversionEngine();
    // startupOnce acts while this is set and clears it. The second call below must therefore add
    // nothing to the four requests counted.
    conversionEngine().startupPending = 1;

    // Capturing starts before the start-up, so a warning from the initialization would end up in
    // the compared text if it were shown.
    testing::internal::CaptureStderr();
    conversionEngine().startupOnce();
    conversionEngine().startupOnce();
    // Removed before the first ASSERT, which returns from the test on failure and would leave the
    // variables to the tests after it.
    unsetenv("KANSET");
    unsetenv("QUORLINE_ENGINE");
    EXPECT_EQ(conversionEngine().startupPending, 0);
    EXPECT_EQ(conversionEngine().conversionActive, 1);
    EXPECT_NE(conversionEngine().cannaModule, nullptr);
    // The entry point found in the loaded module is the very function linked into the test, so the
    // module is the fake one.
    EXPECT_EQ(conversionEngine().jrKanjiString, ::jrKanjiString);
    ASSERT_EQ(library.requests.size(), 4u);
    EXPECT_EQ(library.requests[0].second, "/etc/fake.canna");
    EXPECT_EQ(library.requests[1].first, KC_INITIALIZE);
    // Then the settings: the server connection kept however long the typing in direct
    // mode, and the function keys bound.
    EXPECT_EQ(library.requests[2],
              std::make_pair(KC_PARSE, std::string("(setq n-keys-to-disconnect 0)")));
    EXPECT_EQ(library.requests[3].first, KC_PARSE);
    EXPECT_NE(library.requests[3].second.find("(set-key 'yomi-mode \"\\F7\" '(katakana zenkaku))"),
              std::string::npos)
        << library.requests[3].second;

    // The warnings reach standard error in the terminal's codeset.
    setenv("LC_ALL", "ja_JP.UTF-8", 1);
    conversionEngine().stopConversion();
    conversionEngine().stopConversion();  // the exit routine runs once only
    unsetenv("LC_ALL");
    std::string errors = testing::internal::GetCapturedStderr();
    std::string cut = "w";
    // 1 + 127 * 2 = 255 bytes of the EUC-JP warning remain; one more byte would split the next
    // character. In UTF-8 each of these characters takes three bytes.
    for (int i = 0; i < 127; ++i) cut += "\xE3\x81\x82";  // cut between characters
    EXPECT_EQ(errors, "\xE8\xBE\x9E\xE6\x9B\xB8\n" + cut + "\n");
    // Two calls of stopConversion have added a single request.
    ASSERT_EQ(library.requests.size(), 5u);
    EXPECT_EQ(library.requests[4].first, KC_FINALIZE);
    EXPECT_EQ(conversionEngine().cannaModule, nullptr);
    EXPECT_EQ(conversionEngine().conversionActive, 0);
}

TEST(ConversionStartup, BasicKeysBindNoFunctionKeys) {
    if (!hostResolves()) GTEST_SKIP() << "the local host name does not resolve";
    FakeLibrary library;
    setenv("QUORLINE_ENGINE", "canna", 1);
    setenv("QUORLINE_KEYS", "basic", 1);
    freshConversionEngine();
    conversionEngine().startupPending = 1;
    conversionEngine().startupOnce();
    unsetenv("QUORLINE_ENGINE");
    unsetenv("QUORLINE_KEYS");
    EXPECT_FALSE(conversionEngine().functionKeys);
    // No file name request, as KANSET is unset, and one KC_PARSE where the full set of keys has
    // two.
    ASSERT_EQ(library.requests.size(), 2u);
    EXPECT_EQ(library.requests[0].first, KC_INITIALIZE);
    EXPECT_EQ(library.requests[1],
              std::make_pair(KC_PARSE, std::string("(setq n-keys-to-disconnect 0)")));
    // Lets go of the library, so that the shared engine is not left active for the next test.
    conversionEngine().stopConversion();
}

TEST(ConversionStartup, SettingTooLongForTheLibraryLeavesItUnloaded) {
    if (!hostResolves()) GTEST_SKIP() << "the local host name does not resolve";
    FakeLibrary library;
    // One byte over the limit of 207. The check comes before loading, so the library gets no
    // request at all, and the start-up still counts as done rather than being tried again.
    setenv("KANSET", kansetNaming(",", 208).c_str(), 1);
    setenv("QUORLINE_ENGINE", "canna", 1);  // by default Anthy would take Canna's place
    freshConversionEngine();
    conversionEngine().startupPending = 1;
    conversionEngine().startupOnce();
    unsetenv("KANSET");
    unsetenv("QUORLINE_ENGINE");
    EXPECT_EQ(conversionEngine().startupPending, 0);
    EXPECT_EQ(conversionEngine().conversionActive, 0);
    EXPECT_EQ(conversionEngine().cannaModule, nullptr);
    EXPECT_TRUE(library.requests.empty());
}

TEST(ModuleLoader, MissingModuleOrEntryPointFails) {
    char failName[100] = "";
    // Starts as something other than null, to show that a failed load resets it.
    HMODULE module = reinterpret_cast<HMODULE>(1);
    EXPECT_EQ(DosLoadModule(failName, sizeof failName, "nosuchquorlinemodule", &module),
              ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(module, nullptr);
    EXPECT_STREQ(failName, "libnosuchquorlinemodule.so");
    EXPECT_FALSE(platform::LoadedModule("nosuchquorlinemodule"));

    platform::LoadedModule canna("canna");  // the fake, first on the library path
    ASSERT_TRUE(canna);
    EXPECT_NE(canna.entryPoint("jrKanjiControl"), nullptr);
    EXPECT_EQ(canna.entryPoint("noSuchEntryPoint"), nullptr);
    EXPECT_EQ(DosFreeModule(nullptr), ERROR_INVALID_HANDLE);
}

TEST(ModuleLoader, CannaIsTheInstalledClientLibrary) {
    // A known name maps to a versioned file, while an unknown one becomes "lib", the name and
    // ".so", as in the test above.
    EXPECT_STREQ(platform::moduleFileName("canna"), "libcanna.so.1");
}

TEST(HostLookup, NameThatDoesNotFitIsRefused) {
    // Room for one letter and the terminating zero.
    char tiny[2];
    EXPECT_FALSE(platform::localHostName(tiny, sizeof tiny));
    // The top-level domain "invalid" is reserved and never resolves.
    EXPECT_FALSE(platform::hostKnown("no-such-host.invalid"));
}

}  // namespace
