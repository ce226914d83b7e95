#pragma once

#include <cstdint>
#include <memory>

// One accepted line, in its own heap block.
struct HistoryNode {
    HistoryNode* prev;  // next older entry
    HistoryNode* next;  // next newer entry, or the scratch entry behind the newest
    int32_t length;
    bool borrowed;  // the text is not ours to release
    char* text;     // zero-terminated Shift_JIS
};

// Which lines are kept. The default is the editor's own rule: every non-empty line, as
// many as memory holds.
struct HistoryRules {
    int32_t limit = 0;              // most entries kept, the oldest going first; 0: no limit
    bool ignoreDuplicates = false;  // a line equal to the newest entry is not stored again
};

// Where stored lines are kept beyond the process (a history file). It is told each line
// the history stores, and reports nothing: a store that cannot keep a line just drops it.
class HistoryStore {
  public:
    virtual ~HistoryStore() = default;
    virtual void keep(const char* text, int32_t length) noexcept = 0;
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
    // The same for a line of length bytes, which may hold zero bytes of its own (a line
    // brought back from the file can): every byte is kept.
    void appendHistory(char* text, int32_t length);
    void dropScratch();
    bool cursorBack();     // true at the oldest entry, else false after moving
    bool cursorForward();  // true at the newest (scratch) entry, else false after moving

    void setHistoryRules(const HistoryRules& newRules);
    void attachHistoryStore(std::unique_ptr<HistoryStore> newStore);
    // A line read back from the store: stored as appendHistory stores it, but the store is
    // not told again. Takes the heap block text of length bytes; throws MallocError.
    void restoreHistory(char* text, int32_t length);

    // For the program's own use of the history, between lines (never while one is read):
    // the number of entries, entry n (1 the oldest; null beyond them), and every entry
    // gone. The store keeps what it holds.
    int32_t historyCount() const { return count; }
    const HistoryNode* historyEntry(int32_t n) const;
    void clearHistory();

  protected:
    // A new entry whose prev is top, linked from nothing yet; throws MallocError when it
    // cannot be obtained.
    HistoryNode* newEntry(char* text, int32_t length);

    HistoryNode* top;
    int32_t count;
    HistoryNode* cursor;
    int32_t cursorIndex;

  private:
    bool storeEntry(char* text, int32_t length);  // false: it took an equal entry's place
    bool repeatsNewest(const char* text, int32_t length) const;
    void dropBeyondLimit();  // the oldest go while the rules' limit is passed
    void dropOldest();

    HistoryNode* oldest;  // the end of the chain through prev; null while top is
    HistoryRules rules;
    std::unique_ptr<HistoryStore> store;
};
