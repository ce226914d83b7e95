// Tab beyond the default table: the matches listed below the line when Tab cannot
// complete further twice in a row, and the bell when it cannot act.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "console/extra_keys.h"
#include "console/match_columns.h"
#include "console/tty_canna_input.h"
#include "platform/console.h"
#include "platform/files/collation.h"
#include "platform/files/os2_find.h"

namespace {

constexpr int rowsWrittenTogether = 256;

enum class Answer { yes, no, neither };

Answer answerOf(KeyCode key) {
    switch (key) {
        case 'y':
        case 'Y':
        case ' ':
            return Answer::yes;
        case 'n':
        case 'N':
        case 7:   // Ctrl-G
        case 8:   // Backspace
        case 27:  // Esc
            return Answer::no;
        default:
            return Answer::neither;
    }
}

// The items of a held list that a listing shows, brought to the front of its array in
// the order they are listed; how many they are.
uint32_t arrangeForListing(HeldMatches& held) {
    if (!held.names) {
        platform::sortAsListed(held.words);
        return static_cast<uint32_t>(held.words.size());
    }
    NameList& names = *held.names;
    uint32_t listed = 0;
    for (int i = 0; i < names.count; ++i)
        if (names.items[i]->attributes & held.mask) names.items[listed++] = names.items[i];
    // Each name's length taken once: the sort compares every name many times. A name has
    // at most 255 bytes.
    std::vector<uint8_t> lengths(listed);
    for (uint32_t i = 0; i < listed; ++i)
        lengths[i] = static_cast<uint8_t>(std::strlen(names.items[i]->text() + held.directoryPart));
    const auto nameOf = [&](uint32_t i) {
        return std::string_view(names.items[i]->text() + held.directoryPart, lengths[i]);
    };
    const auto isDirectory = [&](uint32_t i) {
        return (names.items[i]->attributes & FILE_DIRECTORY) != 0;
    };
    std::vector<uint32_t> order =
        platform::orderAsListed(listed, nameOf, [&](uint32_t a, uint32_t b) {
            const int byName = nameOf(a).compare(nameOf(b));
            return byName != 0 ? byName < 0 : isDirectory(a) < isDirectory(b);
        });
    platform::arrangeInOrder(names.items, order);
    return listed;
}

}  // namespace

void ringBell() {
    const char* bell = std::getenv("QUORLINE_BELL");
    if (bell != nullptr && std::strcmp(bell, "none") == 0) return;
    platform::standardOutput().putSequence("\a");
}

void TtyCannaInput0::bell() {
    if (!bellQuiet) ringBell();
}

// The names a Tab found when it could not complete are held for the Tab after it, which
// lists them without searching the directory again. The program's words come first; file
// names only when none of them matches.
CommandResult TtyCannaInput0::completeOrList(KeyCode) {
    const bool again = previousCommand == bindingOf(&TtyCannaInput0::completeOrList);
    if (!again || !tabMatchesHeld) {
        CompletionOutcome outcome = completeFromWords(programWords, &tabMatches);
        if (outcome == CompletionOutcome::noMatch)
            outcome = completeWord(allAttributes, &tabMatches);
        tabMatchesHeld = outcome == CompletionOutcome::unchanged;
        if (outcome == CompletionOutcome::completed) return commandGoOn;
        const bool listNow = listsAtOnce && outcome == CompletionOutcome::unchanged;
        if ((!again && !listNow) || outcome == CompletionOutcome::noMatch) {
            bell();
            return commandGoOn;
        }
    }
    return listMatches(tabMatches);
}

// Below the whole line, then prompt and line again below the list, the cursor where it
// was; the status row is kept out of the scrolling list and shown again after it.
CommandResult TtyCannaInput0::listMatches(HeldMatches& held) {
    platform::ConsoleStream& out = platform::standardOutput();
    const bool statusShown = statusWidth > 0;
    if (statusShown) eraseStatusRow();
    const int cursor = pos;
    echoForward(len - pos);
    out.putLineFeed();
    const uint32_t count = arrangeForListing(held);
    bool pasted = false;
    const bool listing = count <= listedWithoutAsking || confirmListing(count, pasted);
    // The rows go out a screenful or so at a time, not one at each row's line feed nor all
    // of a huge listing at once; the line under them and the status row in one write.
    std::optional<platform::WritesHeld> together(std::in_place, out);
    if (listing) {
        // A name as listed: after the word's directory part, a directory with a slash.
        const auto nameAt = [&held](std::size_t i, std::string& name) {
            if (!held.names) {
                name = held.words[i];
                return;
            }
            const NameItem& item = *held.names->items[i];
            name.assign(item.text() + held.directoryPart);
            if (item.attributes & FILE_DIRECTORY) name += '/';
        };
        int rowsHeld = 0;
        forEachListingRow(count, nameAt, columns, [&](const std::string& row) {
            for (char c : row) out.putText(c & 0xFF);
            out.putLineFeed();
            if (++rowsHeld < rowsWrittenTogether) return;
            together.reset();
            out.writeNow();
            together.emplace(out);
            rowsHeld = 0;
        });
    }
    out.writeText(prompt.c_str());
    pos = 0;
    echoForward(len);
    moveCursorTo(cursor);
    if (statusShown) showStatus();
    // A paste that answered the question goes into the line as a paste does.
    return pasted ? (this->*keyBinding(pastedTextKey))(pastedTextKey) : commandGoOn;
}

void TtyCannaInput0::dropHeldMatches() {
    tabMatches = HeldMatches{};
    tabMatchesHeld = false;
}

// A paste is no answer: it declines the listing and is kept for the line.
bool TtyCannaInput0::confirmListing(std::size_t count, bool& pasted) {
    platform::ConsoleStream& out = platform::standardOutput();
    char question[64];
    std::snprintf(question, sizeof question, "Display all %zu possibilities? (y or n)", count);
    out.writeText(question);
    for (;;) {
        // Straight from the keyboard: the conversion would take y for a reading.
        const KeyCode key = rawGetkey();
        pasted = key == pastedTextKey;
        const Answer answer = pasted ? Answer::no : answerOf(key);
        if (answer != Answer::neither) {
            out.putLineFeed();
            return answer == Answer::yes;
        }
        bell();
    }
}
