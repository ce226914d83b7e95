#pragma once

#include <deque>
#include <string>
#include <vector>

#include "common/key_code.h"
#include "editor/line_input.h"

// What vi mode keeps between two keys of a line: which of its two modes is on, the key
// table of each, the count being typed, and what `.`, `;`, `,`, `n` and `N` repeat.
struct ViState {
    bool commandMode = false;
    bool inCommand = false;  // a command-mode key is being handled: its keys are recorded
    bool replacing = false;  // R: typed characters take the place of those at the cursor
    KeyTable commandTable{};
    KeyTable* insertTable = nullptr;

    // The keys of the change being made, from its count on, and of the last one made:
    // `.` plays them again, what was typed in insert mode after it included.
    std::vector<KeyCode> recording;
    bool recordingChange = false;
    std::vector<KeyCode> lastChange;
    std::deque<KeyCode> replay;

    // The last f, F, t or T: its character, direction and whether it stops before it.
    KeyCode findTarget = 0;
    bool findForward = true;
    bool findBefore = false;

    // The last / or ? text and its direction (towards older entries for /).
    std::string searchText;
    bool searchOlder = true;
};
