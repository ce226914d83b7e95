#pragma once

#include <cstddef>
#include <string>
#include <vector>

// One thing an editor wrote: a byte of text, a backspace call, or a raw escape sequence.
struct OutputEvent {
    enum class Kind { text, backspace, sequence };
    Kind kind;
    int value;             // the byte for text, the count for backspace
    std::string sequence;  // for sequence
};

// Records what an editor writes, in order, for any test class that has putchr and
// backspace (and a status line, whose escape sequences go through sequence()).
class OutputRecorder {
  public:
    void putchr(int byte);
    void backspace(int n);
    void sequence(const std::string& raw);
    void clear() {
        recorded.clear();
        ++clears;
    }
    // Counts the clears, so that a reader of the events can tell the record started anew.
    unsigned generation() const { return clears; }

    const std::vector<OutputEvent>& events() const { return recorded; }
    std::size_t size() const { return recorded.size(); }

    // The exact byte stream: text bytes as they are, backspace(n) as n 0x08 bytes (none
    // for n <= 0), sequences raw. Starting at an event index, for "what came after".
    std::string bytes(std::size_t fromEvent = 0) const;
    // The counts of every backspace call, zero counts included.
    std::vector<int> backspaceCalls(std::size_t fromEvent = 0) const;

  private:
    std::vector<OutputEvent> recorded;
    unsigned clears = 0;
};
