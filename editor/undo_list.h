#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// The line with its byte classes and cursor, as it stood at one moment.
struct LineSnapshot {
    std::string text;
    std::string classes;
    int pos = 0;
};

// One change of the line's bytes: at `at`, `removed` bytes (kept, with their classes) gave
// way to `inserted` new ones in a line of `lengthBefore` bytes. Rewriting bytes in place is
// a change that removes and inserts as many.
struct UndoChange {
    int32_t at;
    int32_t removed;
    int32_t inserted;
    int32_t lengthBefore;
};

// The edits of the line being read, newest last, each the changes it made: undoing them
// one by one comes back to the line as the read began. What is kept is what each edit took
// away, so that a command costs what it changes, not the length of the line.
class UndoList {
  public:
    // What undoing an edit takes back, newest change last; the bytes a change removed, then
    // their classes, follow each other in `removedBytes`, change by change.
    struct Edit {
        int pos = 0;  // the cursor before the edit
        std::vector<UndoChange> changes;
        std::string removedBytes;
    };

    void clear();
    // Before a command that may begin an edit, with the cursor where it stands.
    void note(int pos);
    // Before each change of the line: the bytes from `at` on that it takes away, and their
    // classes. A change outside a noted command belongs to the newest edit (typing goes on).
    void record(const char* text, const unsigned char* classes, int length, int at, int removed,
                int inserted);
    // After the command, with the line as it now stands: changes that left the text as it
    // was give no edit of their own.
    void settle(const char* text, const unsigned char* classes, int length);
    bool empty() const { return edits.empty(); }
    Edit takeNewest();

    // Changes made while one is alive are not recorded (undo puts the line back itself).
    class Pause {
      public:
        explicit Pause(UndoList& list) : list(list), was(list.paused) { list.paused = true; }
        ~Pause() { list.paused = was; }
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;

      private:
        UndoList& list;
        bool was;
    };

  private:
    // Beyond this many bytes the oldest edits but the first become one, which puts back the
    // line as the read began: it stays within reach, what lay between goes.
    static constexpr std::size_t byteLimit = 4 << 20;

    bool changesText(const char* text, int length) const;
    void absorbPending();
    void pushPending();
    void keepWithinLimit(const char* text, const unsigned char* classes, int length);

    std::deque<Edit> edits;
    Edit pending;
    bool noted = false;
    bool paused = false;
    std::size_t bytes = 0;
};

// Applies the edit's changes backwards to a text and its classes: the line before the edit.
void revertEdit(const UndoList::Edit& edit, std::string& text, std::string& classes);
