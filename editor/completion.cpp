#include <cstring>
#include <memory>
#include <new>

#include "common/char_class.h"
#include "common/heap.h"
#include "editor/line_input.h"
#include "platform/files/os2_find.h"
#include "platform/files/os2_pattern.h"
#include "search/name_list.h"

namespace {

struct HeapDeleter {
    void operator()(char* block) const { heapRelease(block); }
};
using HeapText = std::unique_ptr<char, HeapDeleter>;

// The first item at or after index from whose attributes meet the mask, or count.
int nextMatch(const NameList& names, int from, uint32_t mask) {
    while (from < names.count && (names.items[from]->attributes & mask) == 0) ++from;
    return from;
}

// Shortens prefix (length bytes) to what it shares with text, one whole character at a
// time: names that begin with different double-byte characters of the same lead byte
// must not leave that lead byte alone in the line.
int sharedLength(const char* prefix, int length, const char* text) {
    int i = 0;
    while (i < length) {
        const int unit = sjisCharLength(prefix + i, length - i);
        // Byte by byte: text may end here, and its terminator then differs.
        if (prefix[i] != text[i] || (unit == 2 && prefix[i + 1] != text[i + 1])) break;
        i += unit;
    }
    return i;
}

// A heap copy of a text; null when the heap has no room.
HeapText heapCopy(const char* text) {
    const std::size_t size = std::strlen(text) + 1;
    HeapText copy(static_cast<char*>(heapAllocate(size)));
    if (copy) std::memcpy(copy.get(), text, size);
    return copy;
}

}  // namespace

void LineInput::wordBeforeCursor(int* start, int* length, char** copy) {
    const int first = blankSeparatedStart(pos);
    const int n = pos - first;
    if (start) *start = first;
    if (length) *length = n;
    if (copy) {
        *copy = static_cast<char*>(heapAllocate(n + 1));
        if (*copy) {
            std::memcpy(*copy, buf + first, n);
            (*copy)[n] = '\0';
        }
    }
}

void LineInput::completeWithMask(uint32_t mask) {
    completeWord(mask, nullptr);
}

CompletionOutcome LineInput::completeWord(uint32_t mask, HeldMatches* held) {
    int start = 0, n = 0;
    char* word = nullptr;
    wordBeforeCursor(&start, &n, &word);
    HeapText pattern(word);
    if (!pattern) return CompletionOutcome::noMatch;
    char* longer = static_cast<char*>(heapResize(pattern.get(), n + 2));
    if (!longer) return CompletionOutcome::noMatch;
    pattern.release();
    pattern.reset(longer);
    longer[n] = '*';
    longer[n + 1] = '\0';

    std::unique_ptr<NameList> list(new (std::nothrow) NameList(pattern.get()));
    if (!list) return CompletionOutcome::noMatch;
    const NameList& names = *list;
    const int directoryPart = directoryPartLength(pattern.get());
    pattern.reset();
    const int firstMatch = nextMatch(names, 0, mask);
    if (firstMatch >= names.count) return CompletionOutcome::noMatch;
    HeapText prefix = heapCopy(names.items[firstMatch]->text());
    if (!prefix) return CompletionOutcome::noMatch;
    int common = static_cast<int>(std::strlen(prefix.get()));
    int count = 1;
    for (int i = nextMatch(names, firstMatch + 1, mask); i < names.count;
         i = nextMatch(names, i + 1, mask)) {
        ++count;
        common = sharedLength(prefix.get(), common, names.items[i]->text());
    }
    if (held) *held = HeldMatches{std::move(list), directoryPart, mask, {}};
    const bool addsSlash =
        marksDirectories && count == 1 && (names.items[firstMatch]->attributes & FILE_DIRECTORY);
    return putCompletion(start, n, prefix.get(), common, addsSlash);
}

CompletionOutcome LineInput::completeFromWords(const std::vector<std::string>& words,
                                               HeldMatches* held) {
    int start = 0, n = 0;
    wordBeforeCursor(&start, &n, nullptr);
    const std::string pattern = std::string(buf + start, n) + '*';
    const std::string* first = nullptr;
    int common = 0;
    if (held) *held = HeldMatches{};
    for (const std::string& word : words) {
        if (!platform::os2NameMatches(pattern.data(), pattern.size(), word.data(), word.size(),
                                      platform::NameCharset::shiftJis))
            continue;
        if (first == nullptr) {
            first = &word;
            common = static_cast<int>(word.size());
        } else {
            common = sharedLength(first->c_str(), common, word.c_str());
        }
        if (held) held->words.push_back(word);
    }
    if (first == nullptr) return CompletionOutcome::noMatch;
    return putCompletion(start, n, first->c_str(), common, false);
}

// The word of n bytes at start becomes the common bytes of prefix, when they are at least
// as many as the word's.
CompletionOutcome LineInput::putCompletion(int start, int n, const char* prefix, int common,
                                           bool addsSlash) {
    if (common < n) return CompletionOutcome::unchanged;
    const bool sameWord = common == n && std::memcmp(buf + start, prefix, n) == 0;
    try {
        replaceRange(start, n, prefix, common);
    } catch (const MallocError&) {
        return CompletionOutcome::unchanged;  // the line could not grow and is as it was
    }
    backspace(pos - start);
    for (int i = start; i < start + common; ++i) putchr(static_cast<unsigned char>(buf[i]));
    pos = start + common;
    if (addsSlash) {
        try {
            insertChar('/');
            return CompletionOutcome::completed;
        } catch (const MallocError&) {
            // No room for the slash: the completed name stands without it.
        }
    }
    redrawTail(0);
    return sameWord ? CompletionOutcome::unchanged : CompletionOutcome::completed;
}

CommandResult LineInput::completeFileName(KeyCode) {
    completeWithMask(allAttributes);
    return commandGoOn;
}

CommandResult LineInput::completeDirectory(KeyCode) {
    completeWithMask(FILE_DIRECTORY);
    return commandGoOn;
}
