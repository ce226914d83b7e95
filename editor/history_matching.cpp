// Searches of the history: the places an incremental search moves through, and the
// entries that begin with the text before the cursor.
#include <algorithm>
#include <climits>
#include <cstring>

#include "common/char_class.h"
#include "editor/line_input.h"

namespace {

// The first index at or after from where needle (not empty) begins, in any byte; -1 for
// none. Entries are short: a plain loop beats the set-up of a library search there.
int findFrom(const char* text, int length, const std::string& needle, int from) {
    const int n = static_cast<int>(needle.size());
    const char first = needle[0], last = needle[n - 1];
    for (int at = from, end = length - n; at <= end; ++at) {
        if (text[at] != first || text[at + n - 1] != last) continue;
        int k = 1;
        while (k < n - 1 && text[at + k] == needle[k]) ++k;
        if (k >= n - 1) return at;
    }
    return -1;
}

// Where needle begins in text on a character boundary (never on a trail byte): the last
// such index at or before limit (backward), or the first at or after it; -1 for none.
// The characters are those of the byte classes when given (the line as edited), else
// stepped through, only up to the places the byte scan finds (an entry as it is shown).
int matchAt(const char* text, const unsigned char* classes, int length, const std::string& needle,
            int limit, bool backward) {
    int found = -1;
    int boundary = 0;
    for (int at = findFrom(text, length, needle, backward ? 0 : std::max(limit, 0));
         at >= 0 && !(backward && at > limit); at = findFrom(text, length, needle, at + 1)) {
        if (classes != nullptr) {
            if (classes[at] == trailByteChar) continue;
        } else {
            while (boundary < at) boundary += sjisCharLength(text + boundary, length - boundary);
            if (boundary != at) continue;
        }
        found = at;
        if (!backward) break;
    }
    return found;
}

bool isCharBoundary(const char* text, int length, int at) {
    int i = 0;
    while (i < at && i < length) i += sjisCharLength(text + i, length - i);
    return i == at;
}

}  // namespace

LineInput::SearchPlace LineInput::beginSearchBrowsing() {
    if (cursor == nullptr && top != nullptr) {
        // The line being typed becomes the scratch entry, and the search starts there.
        makeScratchEntry();
        cursor = top->next;
        cursorIndex = count + 1;
    }
    return {cursor, cursorIndex, pos};
}

bool LineInput::findInHistory(const std::string& text, bool backward, const SearchPlace& from,
                              bool beyond, SearchPlace& found) const {
    SearchPlace place = from;
    int limit = beyond ? from.at + (backward ? -1 : 1) : from.at;
    for (;;) {
        const char* entryText = place.entry ? place.entry->text : buf;
        const int length = place.entry ? place.entry->length : len;
        // The line shown as it stands keeps its own characters (a lead byte typed alone is
        // one); an entry shown anew is classified by its bytes.
        const bool asShown = place.entry == cursor && lineIsText(entryText, length);
        const int at = matchAt(entryText, asShown ? attr : nullptr, length, text, limit, backward);
        if (at >= 0) {
            found = {place.entry, place.index, at};
            return true;
        }
        HistoryNode* next =
            place.entry ? (backward ? place.entry->prev : place.entry->next) : nullptr;
        if (next == nullptr) return false;
        place = {next, place.index + (backward ? -1 : 1), 0};
        limit = backward ? INT_MAX : 0;
    }
}

// A place's byte is one of its entry as stored: a browsed line edited since it was
// shown gives way to the entry again.
void LineInput::showSearchPlace(const SearchPlace& place) {
    const bool shown =
        place.entry == cursor &&
        (place.entry == nullptr || lineIsText(place.entry->text, place.entry->length));
    if (!shown) {
        cursor = place.entry;
        cursorIndex = place.index;
        showHistoryEntry();
    }
    moveCursorTo(place.at);
}

// Back at the scratch entry, the line as it was typed: browsing ends, as Down ends it.
void LineInput::endSearchBrowsing() {
    if (cursor == nullptr || cursor->next != nullptr) return;
    endBrowsing();
    dropScratch();
}

bool LineInput::lineIsText(const char* text, int length) const {
    return length == len && std::memcmp(text, buf, len) == 0;
}

// An entry that begins with the text before the cursor, cut there between two
// characters, and is not the line shown already.
bool LineInput::beginsLikeLine(const HistoryNode& entry) const {
    if (entry.length < pos || std::memcmp(entry.text, buf, pos) != 0) return false;
    if (lineIsText(entry.text, entry.length)) return false;
    return isCharBoundary(entry.text, entry.length, pos);
}

void LineInput::showEntryBeginningLikeLine(bool older) {
    if (top == nullptr || (!older && cursor == nullptr)) return;
    const bool browsing = cursor != nullptr;
    SearchPlace place = beginSearchBrowsing();
    do {
        place.entry = older ? place.entry->prev : place.entry->next;
        place.index += older ? -1 : 1;
    } while (place.entry != nullptr && !beginsLikeLine(*place.entry));
    if (place.entry == nullptr) {
        if (!browsing) endSearchBrowsing();  // nothing found: as before the key
        return;
    }
    place.at = pos;
    showSearchPlace(place);
    endSearchBrowsing();
}

CommandResult LineInput::previousMatchingEntry(KeyCode) {
    showEntryBeginningLikeLine(true);
    return commandGoOn;
}

CommandResult LineInput::nextMatchingEntry(KeyCode) {
    showEntryBeginningLikeLine(false);
    return commandGoOn;
}

LineSnapshot LineInput::snapshotOfLine() const {
    LineSnapshot line;
    line.text.assign(buf, len);
    line.classes.assign(reinterpret_cast<const char*>(attr), len);
    line.pos = pos;
    return line;
}

void LineInput::showSnapshot(const LineSnapshot& line) {
    const int length = static_cast<int>(line.text.size());
    const int change = replaceRange(0, len, line.text.data(), length);
    std::memcpy(attr, line.classes.data(), length);
    showWholeLine(-change);
    moveCursorTo(line.pos);
}
