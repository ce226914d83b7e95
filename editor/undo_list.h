#pragma once

#include <cstddef>
#include <deque>
#include <string>

// The line with its byte classes and cursor, as it stood at one moment.
struct LineSnapshot {
    std::string text;
    std::string classes;
    int pos = 0;
};

// The line as it was before each edit of the line being read, newest last: undoing them
// one by one comes back to the line as the read began.
class UndoList {
  public:
    void clear();
    // Before a command that may begin an edit: the line as it stands.
    void note(const char* text, const unsigned char* classes, int length, int pos);
    // After it: if the text changed, the noted line is kept as the newest entry; an
    // entry taken since the note keeps nothing (the command was an undo).
    void settle(const char* text, int length);
    bool empty() const { return entries.empty(); }
    LineSnapshot takeNewest();

  private:
    // Beyond this many bytes the oldest entries go, all but the first: the line as the
    // read began stays within reach.
    static constexpr std::size_t byteLimit = 4 << 20;

    std::deque<LineSnapshot> entries;  // the oldest but one goes cheaply
    LineSnapshot noted;
    bool pending = false;
    std::size_t bytes = 0;
};
