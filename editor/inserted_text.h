#pragma once

#include <string>
#include <vector>

#include "common/byte_class.h"
#include "common/key_code.h"

// Text that goes into the line at the cursor in one insertion, gathered key by key: each
// key gives the bytes insertChar gives it, classed by the key's shape (a double-byte
// character a lead and a trail byte, a key without a character nothing, any other key
// its low byte as a character of its own).
class InsertedText {
  public:
    void addKey(KeyCode key);
    void clear();

    // Keys added since the last clear, also those that gave no byte.
    int keyCount() const { return keys; }
    int size() const { return static_cast<int>(bytes.size()); }
    const char* text() const { return bytes.data(); }
    const unsigned char* classes() const { return byteClasses.data(); }

  private:
    std::string bytes;
    std::vector<unsigned char> byteClasses;
    int keys = 0;
};
