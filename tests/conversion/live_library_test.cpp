#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <string>

#include "conversion/conversion_engine.h"
#include "platform/loader/module_loader.h"
#include "recording_canna.h"

namespace {

// The longest settings the start-up lets through (conversion/library_limits.cpp) are the
// longest the installed client library takes: one byte more aborts its initialisation
// under glibc's checks.
struct LibraryLimit {
    const char* name;
    const char* variable;  // null: the name handed over with KC_SETINITFILENAME
    std::size_t longest;
};

const LibraryLimit libraryLimits[] = {
    {"Home", "HOME", 1011},
    {"CannaFile", "CANNAFILE", 1023},
    {"InitFileName", nullptr, 207},
};

// Initialises the real library with a setting of length bytes, and exits.
[[noreturn]] void initializeWith(const LibraryLimit& limit, std::size_t length) {
    platform::LoadedModule canna("canna");
    auto control = reinterpret_cast<ControlEntry>(canna.entryPoint("jrKanjiControl"));
    std::string value = "/" + std::string(length - 1, 'x');
    if (limit.variable != nullptr) {
        setenv(limit.variable, value.c_str(), 1);
    } else {
        control(conversionContext, KC_SETINITFILENAME, value.data());
    }
    char** warnings = nullptr;
    control(conversionContext, KC_INITIALIZE, reinterpret_cast<char*>(&warnings));
    control(conversionContext, KC_FINALIZE, reinterpret_cast<char*>(&warnings));
    std::_Exit(0);
}

class LiveLibraryLimits : public testing::TestWithParam<LibraryLimit> {};

TEST_P(LiveLibraryLimits, LongestSettingFitsAndOneByteMoreOverflows) {
    platform::LoadedModule canna("canna");
    if (!canna || canna.entryPoint("jrKanjiControl") == nullptr) {
        GTEST_SKIP() << "conversion library not installed";
    }
    // A fresh process each time: a library already initialised here would not copy again.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(initializeWith(GetParam(), GetParam().longest), testing::ExitedWithCode(0), "");
#ifndef __SANITIZE_ADDRESS__
    // The sanitizer's own string functions stand in for glibc's checked ones, so the
    // overflow goes unseen there.
    EXPECT_EXIT(initializeWith(GetParam(), GetParam().longest + 1),
                testing::KilledBySignal(SIGABRT), "");
#endif
}

INSTANTIATE_TEST_SUITE_P(Installed, LiveLibraryLimits, testing::ValuesIn(libraryLimits),
                         [](const auto& info) { return std::string(info.param.name); });

// The real client library and the real conversion server, when one runs.
TEST(LiveConversion, NihongoConvertsToKanji) {
    if (std::system("cannastat >/dev/null 2>&1") != 0) GTEST_SKIP() << "no cannaserver";
    freshConversionEngine();
    conversionEngine().startupPending = 1;
    conversionEngine().startupOnce();
    RecordingCanna editor;
    if (conversionEngine().conversionActive == 0) GTEST_SKIP() << "conversion library not loaded";

    editor.keys = {15, 'n', 'i', 'h', 'o', 'n', 'g', 'o', ' ', 13};
    EXPECT_EQ(editor.getkey(), 0x93FA);
    EXPECT_EQ(editor.getkey(), 0x967B);
    EXPECT_EQ(editor.getkey(), 0x8CEA);
    EXPECT_TRUE(editor.keys.empty());

    ASSERT_FALSE(editor.status.empty());
    EXPECT_EQ(editor.status.front(), "[ \xA4\xA2 ]");
    // The reading was shown between bars at the cursor, and is gone.
    EXPECT_NE(editor.output.find("|\x82\xC9\x82\xD9\x82\xF1\x82\xB2|"), std::string::npos);
    EXPECT_EQ(editor.preedit(), 0);
    EXPECT_EQ(editor.screen.row(0), "");
    EXPECT_EQ(editor.screen.cursorColumn(), 0);

    // Back to the alphabet: keys come back as themselves.
    editor.keys = {15, 'a'};
    EXPECT_EQ(editor.getkey(), 'a');
}

}  // namespace
