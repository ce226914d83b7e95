#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "conversion/conversion_engine.h"
#include "fake_canna.h"
#include "fake_library.h"
#include "recording_canna.h"

// An editor with conversion on, talking to the scripted fake library.
class ConversionOn : public testing::Test {
  protected:
    void SetUp() override { freshConversionEngine(::jrKanjiString, ::jrKanjiControl); }
    void TearDown() override { freshConversionEngine(); }

    // The keys getkey hands out, count calls.
    std::vector<KeyCode> take(int count) {
        std::vector<KeyCode> keys;
        for (int i = 0; i < count; ++i) keys.push_back(editor.getkey());
        return keys;
    }

    StartupSkipped skipped;
    FakeLibrary library;
    RecordingCanna editor;
};
