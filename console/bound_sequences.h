#pragma once

#include <vector>

#include "editor/line_input.h"

// Key sequences an init file bound beyond single keys: two or more keys to a command, or
// any keys to a macro, whose keys are then read as if typed.
class BoundSequences {
  public:
    struct Entry {
        std::vector<KeyCode> keys;
        KeyBinding command = nullptr;  // null for a macro
        std::vector<KeyCode> macro;
    };

    // A later binding of the same keys takes the place of the earlier one.
    void add(Entry entry);
    // The entry bound to exactly these keys; null when none is.
    const Entry* exact(const std::vector<KeyCode>& keys) const;
    // Whether a longer sequence begins with these keys.
    bool continues(const std::vector<KeyCode>& keys) const;
    bool empty() const { return entries.empty(); }

  private:
    std::vector<Entry> entries;
};
