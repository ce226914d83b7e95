/*
 * Reads the history settings from the environment, once per process. The rules are set first, then
 * the file is loaded, and the store is attached only after that; without a path it stops at the
 * rules.
 */
#include "entry/history_setup.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "editor/history_file_store.h"

namespace {

constexpr int32_t defaultFileLimit = 1000;

// A positive decimal number that fits, else 0.
int32_t positiveNumber(const char* text) {
    // Refuses the leading blanks and signs that strtol would accept, such as " 5" or "+5".
    if (text == nullptr || *text < '0' || *text > '9') return 0;
    char* end = nullptr;
    // strtol leaves errno alone on success, so an old error would otherwise look like an overflow.
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || value <= 0 || value > INT32_MAX) return 0;
    return static_cast<int32_t>(value);
}

void setUpHistory(Histories& history) {
    const char* path = std::getenv("QUORLINE_HISTORY");
    const bool withFile = path != nullptr && *path != '\0';
    const char* ignore = std::getenv("QUORLINE_HISTORY_IGNORE");

    HistoryRules rules;
    rules.limit = positiveNumber(std::getenv("QUORLINE_HISTORY_SIZE"));
    // A malformed size such as "12x" gives 0 and so counts as unset: 1000 with a file, no limit
    // without.
    if (rules.limit == 0 && withFile) rules.limit = defaultFileLimit;
    rules.ignoreDuplicates = ignore != nullptr && std::strcmp(ignore, "dups") == 0;
    history.setHistoryRules(rules);
    if (!withFile) return;

    auto store = std::make_unique<HistoryFileStore>(path, rules.limit);
    store->loadInto(history);
    history.attachHistoryStore(std::move(store));
}

}  // namespace

void setUpHistoryOnce(Histories& history) {
    // Once for the process, as the history itself is.
    static bool done = false;
    if (done) return;
    // Set before the attempt, so a failed setup is not tried again at the next line.
    done = true;
    try {
        setUpHistory(history);
    } catch (const std::bad_alloc&) {
        // No room for the file's object: the history works without it.
    }
}
