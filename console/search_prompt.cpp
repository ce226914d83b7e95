// Incremental history search on Ctrl-R and Ctrl-S: the search text on the status row,
// the matching entry in the line with the cursor at the match.
#include "common/char_class.h"
#include "common/key_names.h"
#include "console/extra_keys.h"
#include "console/tty_canna_input.h"

namespace {

const char searchLabel[] = "(search) ";

void appendKey(KeyCode key, std::string& text) {
    if (key >= 256) text += static_cast<char>(key >> 8);
    text += static_cast<char>(key & 0xFF);
}

// The length of text without its last character.
std::size_t withoutLastChar(const std::string& text) {
    std::size_t at = 0, last = 0;
    while (at < text.size()) {
        last = at;
        at += sjisCharLength(text.data() + at, text.size() - at);
    }
    return last;
}

}  // namespace

// What a search holds between two keys, and what it found when it began, for Esc to put
// back. A frame is the search before a typed character, for Backspace to go back to.
struct TtyCannaInput0::Search {
    struct Frame {
        std::size_t length;
        SearchPlace place;
    };
    bool backward;
    SearchPlace place;
    std::string text;
    std::vector<Frame> frames;

    LineSnapshot line;
    HistoryNode* browsed;
    int32_t browsedIndex;
    std::string status;
    SearchPlace start{};  // where it began: a place on `line`
};

CommandResult TtyCannaInput0::searchBackward(KeyCode) {
    return incrementalSearch(true);
}

CommandResult TtyCannaInput0::searchForward(KeyCode) {
    return incrementalSearch(false);
}

CommandResult TtyCannaInput0::incrementalSearch(bool backward) {
    Search search{backward,
                  {},
                  {},
                  {},
                  snapshotOfLine(),
                  cursor,
                  cursorIndex,
                  std::string(shownStatus, statusWidth > 0 ? statusWidth : 0)};
    search.start = search.place = beginSearchBrowsing();
    // The status row shows the search text while no reading needs it.
    struct StatusRowLoan {
        CannaInput& editor;
        ~StatusRowLoan() { editor.lendStatusRow(false); }
    } loan{*this};
    lendStatusRow(true);
    for (;;) {
        // Keys typed ahead are taken first and the status row drawn once they are in:
        // its sequences would make the line's changes meanwhile go out whole, key by key,
        // where they now reach the terminal as one difference.
        if (!keyWaiting()) showStatusText(searchLabel + search.text);
        // With Japanese input on, through the conversion: a reading shows in the line and
        // is committed into the search text; keys it hands back act on the search.
        const KeyCode key = japaneseInputOn() ? getkey() : rawGetkey();
        if (!takeSearchKey(search, key)) return leaveSearch(search, key);
    }
}

// A key that works the search itself: a repeat, a character typed, Backspace.
bool TtyCannaInput0::takeSearchKey(Search& search, KeyCode key) {
    const KeyBinding command = keyBinding(key);
    if (command == bindingOf(&TtyCannaInput0::searchBackward) ||
        command == bindingOf(&TtyCannaInput0::searchForward))
        searchAgain(search, command == bindingOf(&TtyCannaInput0::searchBackward));
    else if (command == &LineInput::insertChar)
        extendSearch(search, key);
    else if (command == &LineInput::backDeleteChar)
        shortenSearch(search);
    else
        return false;
    return true;
}

// Esc and Ctrl-G put back the line as the search found it; any other key acts on the
// line the search shows.
CommandResult TtyCannaInput0::leaveSearch(Search& search, KeyCode key) {
    lendStatusRow(false);
    if (!search.text.empty()) lastSearchText = search.text;
    showStatusText(search.status);
    if (key == key::esc || key == key::ctrlG) {
        showSnapshot(search.line);
        cursor = search.browsed;
        cursorIndex = search.browsedIndex;
        if (search.browsed == nullptr) dropScratch();
        return commandGoOn;
    }
    endSearchBrowsing();
    return (this->*keyBinding(key))(key);
}

void TtyCannaInput0::searchAgain(Search& search, bool backward) {
    search.backward = backward;
    const bool fresh = search.text.empty();
    if (fresh) search.text = lastSearchText;
    SearchPlace found;
    if (!search.text.empty() && findInHistory(search.text, backward, search.place, !fresh, found)) {
        search.place = found;
        showSearchPlace(found);
    } else {
        bell();
    }
}

void TtyCannaInput0::extendSearch(Search& search, KeyCode key) {
    search.frames.push_back({search.text.size(), search.place});
    appendKey(key, search.text);
    SearchPlace found;
    if (findInHistory(search.text, search.backward, search.place, false, found)) {
        search.place = found;
        showSearchPlace(found);
    } else {
        bell();  // the last match stays
    }
}

void TtyCannaInput0::shortenSearch(Search& search) {
    if (search.frames.empty()) {
        if (search.text.empty()) bell();
        search.text.resize(withoutLastChar(search.text));
        return;
    }
    const Search::Frame frame = search.frames.back();
    search.frames.pop_back();
    search.text.resize(frame.length);
    search.place = frame.place;
    // Back where it began: its byte is one of the line as it was then, which may be a
    // browsed entry edited since.
    if (frame.place.entry == search.start.entry && frame.place.at == search.start.at) {
        cursor = search.start.entry;
        cursorIndex = search.start.index;
        showSnapshot(search.line);
    } else {
        showSearchPlace(frame.place);
    }
}
