/*
 * Stores killed text in a fixed circle of slots. newest is the slot last started, and current
 * counts how far before it yank reads; keep sets that back to 0, and rotate moves it on among the
 * slots in use.
 */
#include "editor/kill_ring.h"

#include <cstring>

void KillRing::keep(const char* text, int count, bool continuing, bool beforeCursor) {
    current = 0;
    if (continuing && kept > 0) {
        std::string& entry = entries[newest];
        if (beforeCursor)
            entry.insert(0, text, count);
        else
            entry.append(text, count);
        return;
    }
    if (count == 0) return;  // nothing taken: no empty entry
    newest = kept == 0 ? 0 : (newest + 1) % size;
    if (kept < size) ++kept;
    entries[newest].assign(text, count);
}

const char* KillRing::yank(int at) {
    if (kept == 0) return nullptr;
    yankedAt = at;
    // Adding size first avoids unsigned wraparound: newest 0 and current 1 give slot 7.
    return entries[(newest + size - current) % size].c_str();
}

int KillRing::yankedStart(const char* line, int end) const {
    if (kept == 0 || yankedAt < 0) return -1;
    const std::string& entry = entries[(newest + size - current) % size];
    const int start = end - static_cast<int>(entry.size());
    // Also rules out a negative start before the compare reads line.
    if (start != yankedAt) return -1;
    return std::memcmp(line + start, entry.data(), entry.size()) == 0 ? start : -1;
}

void KillRing::rotate() {
    if (kept > 0) current = (current + 1) % kept;
}
