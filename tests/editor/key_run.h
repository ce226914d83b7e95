#pragma once

#include <string>
#include <vector>

#include "common/key_names.h"
#include "tests/support/recording_editor.h"
#include "tests/support/screen_check.h"

// What the last keys of a script did: the state before and after them, and exactly what
// they wrote. The screen has been checked against the line after them.
struct KeyRun {
    LineState before;
    LineState after;
    std::string written;
    std::vector<int> backspaceCalls;
};

// Plays setup keys, then keys, on an initial text; the script then runs out and the line
// is cancelled. Each key runs through readLine and the key table.
KeyRun runKeys(RecordingEditor& editor, const char* initial, const std::vector<KeyCode>& setup,
               const std::vector<KeyCode>& keys);
KeyRun runKeys(const char* initial, const std::vector<KeyCode>& setup,
               const std::vector<KeyCode>& keys);

// Types the line and Enter, which accepts it; the block of an empty line, stored nowhere,
// is released.
void acceptTyped(RecordingEditor& editor, const std::string& line);

// Columns compared on the screen: wide enough to see text a longer line left behind.
constexpr int checkedColumns = 400;
