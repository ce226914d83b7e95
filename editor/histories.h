#pragma once

#include <cstdint>

// One accepted line, in its own heap block.
struct HistoryNode {
    HistoryNode* prev;  // next older entry
    HistoryNode* next;  // next newer entry, or the scratch entry behind the newest
    int32_t length;
    uint32_t borrowed;  // non-zero: the text is not ours to release
    char* text;         // zero-terminated Shift_JIS
};

// The list of accepted lines; the base of the editor, so it lives as long as it.
class Histories {
  public:
    Histories();
    ~Histories();
    Histories(const Histories&) = delete;
    Histories& operator=(const Histories&) = delete;

    // Takes ownership of the heap block text; throws MallocError and leaves it to the
    // caller when the entry cannot be obtained.
    void appendHistory(char* text);
    void dropScratch();
    int cursorBack();     // 1 at the oldest entry, else 0 after moving
    int cursorForward();  // 1 at the newest (scratch) entry, else 0 after moving

  protected:
    // A new entry whose prev is top, linked from nothing yet; throws MallocError when it
    // cannot be obtained.
    HistoryNode* newEntry(char* text, int32_t length);

    HistoryNode* top;
    int32_t count;
    HistoryNode* cursor;
    int32_t cursorIndex;
};
