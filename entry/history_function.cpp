// quorlineHistory(command, ...): the program's own hand on the history that Up browses.
//   ADD text    stores text as an accepted line is stored (the rules, the history file)
//   COUNT       the number of entries
//   GET n       entry n, 1 the oldest
//   CLEAR       every entry gone (the history file keeps its lines)
//   LOAD file   adds the entries of a file in the history file's format
//   SAVE file   writes every entry to a file in that format, replacing it
// Any error (a bad command or argument, a file that cannot be read or written, a text the
// caller's encoding cannot give) fails the call with nothing changed.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "common/heap.h"
#include "editor/errors.h"
#include "editor/history_file_store.h"
#include "entry/call_codes.h"
#include "entry/caller_text.h"
#include "entry/exported_functions.h"
#include "entry/history_setup.h"
#include "entry/rexx_values.h"
#include "entry/the_input.h"

namespace {

struct HistoryCall {
    Histories& history;
    const CallerText& caller;
    const char* argument;  // the second argument; null when omitted
    PRXSTRING result;
};

APIRET addEntry(const HistoryCall& call) {
    std::string text = call.argument;
    if (!call.caller.intoLine(text)) return errorNotConvertible;
    if (text.empty()) return 0;  // as an empty line, stored nowhere
    auto* block = static_cast<char*>(heapAllocate(text.size() + 1));
    if (block == nullptr) return errorNoMemory;
    std::memcpy(block, text.c_str(), text.size() + 1);
    try {
        call.history.appendHistory(block);
    } catch (const MallocError&) {
        heapRelease(block);
        return errorNoMemory;
    }
    return 0;
}

APIRET countEntries(const HistoryCall& call) {
    return copyResult(std::to_string(call.history.historyCount()), call.result);
}

// A whole number of decimal digits that names an entry; 0 for anything else.
int32_t entryNumber(const char* text, int32_t count) {
    const std::size_t length = std::strlen(text);
    if (length == 0 || length > 10 ||
        !std::all_of(text, text + length, [](unsigned char c) { return std::isdigit(c) != 0; }))
        return 0;
    const long long n = std::stoll(text);
    return n >= 1 && n <= count ? static_cast<int32_t>(n) : 0;
}

APIRET getEntry(const HistoryCall& call) {
    const int32_t n = entryNumber(call.argument, call.history.historyCount());
    if (n == 0) return errorBadArgument;
    const HistoryNode* entry = call.history.historyEntry(n);
    std::string text;
    if (!call.caller.fromLine(entry->text, static_cast<std::size_t>(entry->length), text))
        return errorNotConvertible;
    return copyResult(text, call.result);
}

APIRET clearEntries(const HistoryCall& call) {
    call.history.clearHistory();
    return 0;
}

APIRET loadEntries(const HistoryCall& call) {
    if (*call.argument == '\0') return errorBadArgument;
    return loadHistoryFile(call.argument, call.history) ? 0 : errorFailed;
}

APIRET saveEntries(const HistoryCall& call) {
    if (*call.argument == '\0') return errorBadArgument;
    return saveHistoryFile(call.argument, call.history) ? 0 : errorFailed;
}

struct Command {
    const char* name;
    bool takesArgument;
    APIRET (*run)(const HistoryCall&);
};

constexpr Command commands[] = {
    {"ADD", true, addEntry},        {"COUNT", false, countEntries}, {"GET", true, getEntry},
    {"CLEAR", false, clearEntries}, {"LOAD", true, loadEntries},    {"SAVE", true, saveEntries},
};

// The command of that name, in any case; null for none.
const Command* commandNamed(const char* name) {
    for (const Command& command : commands)
        if (strcasecmp(command.name, name) == 0) return &command;
    return nullptr;
}

}  // namespace

APIRET APIENTRY quorlineHistory(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
    if (result == nullptr) return errorFailed;
    if (!theInputReady()) return errorNotReady;
    std::string name, argument;
    if (argumentText(argc, argv, 0, name) == nullptr) return errorBadArgument;
    const Command* command = commandNamed(name.c_str());
    if (command == nullptr) return errorBadArgument;
    const bool hasArgument = argumentText(argc, argv, 1, argument) != nullptr;
    if (hasArgument != command->takesArgument || argc > (command->takesArgument ? 2u : 1u))
        return errorBadArgument;
    try {
        // The history as the first line would find it: the file's lines are in it.
        Histories& history = theInput();
        setUpHistoryOnce(theInput());
        const CallerText caller = CallerText::fromEnvironment();
        setEmpty(result);
        return command->run({history, caller, argument.c_str(), result});
    } catch (const std::bad_alloc&) {
        return errorNoMemory;
    }
}
