// Tab beyond the default table: the matches listed below the line when Tab cannot
// complete further twice in a row, and the bell when it cannot act.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/extra_keys.h"
#include "console/match_columns.h"
#include "console/tty_canna_input.h"
#include "platform/console.h"
#include "platform/files/collation.h"

namespace {

constexpr uint32_t allAttributes = 0xFFFFFFFFu;
constexpr std::size_t listWithoutAsking = 100;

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

}  // namespace

void ringBell() {
    const char* bell = std::getenv("QUORLINE_BELL");
    if (bell != nullptr && std::strcmp(bell, "none") == 0) return;
    platform::standardOutput().putSequence("\a");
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
        if (!again || outcome == CompletionOutcome::noMatch) {
            ringBell();
            return commandGoOn;
        }
    }
    listMatches(tabMatches);
    return commandGoOn;
}

// Below the whole line, then prompt and line again below the list, the cursor where it
// was; the status row is kept out of the scrolling list and shown again after it.
void TtyCannaInput0::listMatches(std::vector<std::string>& names) {
    platform::ConsoleStream& out = platform::standardOutput();
    const bool statusShown = statusWidth > 0;
    if (statusShown) eraseStatusRow();
    const int cursor = pos;
    echoForward(len - pos);
    out.putLineFeed();
    const bool listing = names.size() <= listWithoutAsking || confirmListing(names.size());
    // The rows, the line under them and the status row go out in one write, not one at
    // each row's line feed.
    const platform::WritesHeld together(out);
    if (listing) {
        platform::sortAsListed(names);
        for (const std::string& row : listingRows(names, columns)) {
            for (char c : row) out.putText(c & 0xFF);
            out.putLineFeed();
        }
    }
    out.writeText(prompt.c_str());
    pos = 0;
    echoForward(len);
    moveCursorTo(cursor);
    if (statusShown) showStatus();
}

bool TtyCannaInput0::confirmListing(std::size_t count) {
    platform::ConsoleStream& out = platform::standardOutput();
    char question[64];
    std::snprintf(question, sizeof question, "Display all %zu possibilities? (y or n)", count);
    out.writeText(question);
    for (;;) {
        // Straight from the keyboard: the conversion would take y for a reading.
        const Answer answer = answerOf(rawGetkey());
        if (answer != Answer::neither) {
            out.putLineFeed();
            return answer == Answer::yes;
        }
        ringBell();
    }
}
