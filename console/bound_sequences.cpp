/*
 * Keeps the bindings in a plain list searched from the front. Replacing an entry with equal keys
 * on add means exact has at most one match to find, while continues counts strictly longer entries
 * alone, not the match itself.
 */
#include "console/bound_sequences.h"

#include <algorithm>

void BoundSequences::add(Entry entry) {
    for (Entry& bound : entries)
        if (bound.keys == entry.keys) {
            bound = std::move(entry);
            return;
        }
    entries.push_back(std::move(entry));
}

const BoundSequences::Entry* BoundSequences::exact(const std::vector<KeyCode>& keys) const {
    for (const Entry& bound : entries)
        if (bound.keys == keys) return &bound;
    return nullptr;
}

bool BoundSequences::continues(const std::vector<KeyCode>& keys) const {
    return std::any_of(entries.begin(), entries.end(), [&keys](const Entry& bound) {
        return bound.keys.size() > keys.size() &&
               std::equal(keys.begin(), keys.end(), bound.keys.begin());
    });
}
