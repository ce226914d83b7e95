#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fake_canna.h"
#include "fake_library.h"
#include "recording_canna.h"

// An editor with conversion on, talking to the scripted fake library.
class ConversionOn : public testing::Test {
  protected:
    void SetUp() override {
        CannaInput::conversionActive = 1;
        CannaInput::jrKanjiString = ::jrKanjiString;
        CannaInput::jrKanjiControl = ::jrKanjiControl;
        CannaInput::pendingIndex = 0;
        std::memset(CannaInput::pendingKeys, 0, sizeof CannaInput::pendingKeys);
        CannaInput::modeString = nullptr;
        std::memset(CannaInput::modeCopy, 0, sizeof CannaInput::modeCopy);
    }

    void TearDown() override {
        CannaInput::conversionActive = 0;
        CannaInput::jrKanjiString = nullptr;
        CannaInput::jrKanjiControl = nullptr;
    }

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
