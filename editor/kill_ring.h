#pragma once

#include <array>
#include <cstddef>
#include <string>

// Text taken out of lines by the kill commands, newest first, for putting back with a
// yank. Kills in a row add to one entry; the oldest entry goes when the ring is full.
class KillRing {
  public:
    static constexpr std::size_t size = 8;

    // Keeps count bytes of text: a new entry, or, when this kill directly follows another,
    // added to the newest one (before it for text that stood before the cursor).
    void keep(const char* text, int count, bool continuing, bool beforeCursor);
    // The entry a yank puts back, zero-terminated; null while nothing was killed. Notes
    // where it goes into the line, so that a yank rotation can take it out again.
    const char* yank(int at);
    // The start of the text the last yank put before index end, if that text still stands
    // there in the line; -1 otherwise.
    int yankedStart(const char* line, int end) const;
    // The next yank takes the entry before the one last put back.
    void rotate();

  private:
    std::array<std::string, size> entries;
    std::size_t kept = 0;     // entries in use
    std::size_t newest = 0;   // index of the newest entry
    std::size_t current = 0;  // how far a rotation went back from the newest
    int yankedAt = -1;
};
