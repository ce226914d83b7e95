#include "editor/history_file_store.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "common/heap.h"
#include "editor/errors.h"

namespace {

// Where the newest limit non-empty lines of content begin; 0 for no limit.
std::size_t startOfNewest(const std::string& content, std::size_t limit) {
    if (limit == 0 ||
        static_cast<std::size_t>(std::count(content.begin(), content.end(), '\n')) < limit)
        return 0;
    std::size_t lines = 0;
    std::size_t end = content.size();  // the end of a line, its line feed not counted
    if (end > 0 && content[end - 1] == '\n') --end;
    for (;;) {
        const std::size_t newline = end == 0 ? std::string::npos : content.rfind('\n', end - 1);
        const std::size_t start = newline == std::string::npos ? 0 : newline + 1;
        if (end > start && ++lines == limit) return start;
        if (newline == std::string::npos) return 0;
        end = newline;
    }
}

// A heap block holding the bytes and a terminator, as every entry's text is.
char* heapText(const std::string& bytes) {
    auto* block = static_cast<char*>(heapAllocate(bytes.size() + 1));
    if (block == nullptr) throw MallocError();
    std::memcpy(block, bytes.data(), bytes.size());
    block[bytes.size()] = '\0';
    return block;
}

// Each line of content from `from` on restored as an entry; empty lines are none. When
// memory runs out, the history holds the lines restored so far.
void restoreLines(const std::string& content, std::size_t from, const platform::HistoryText& text,
                  Histories& history) {
    try {
        std::string entry;
        for (std::size_t at = from; at < content.size();) {
            std::size_t end = content.find('\n', at);
            if (end == std::string::npos) end = content.size();
            text.decode(content.data() + at, end - at, entry);
            at = end + 1;
            if (entry.empty()) continue;
            char* block = heapText(entry);
            try {
                history.restoreHistory(block, static_cast<int32_t>(entry.size()));
            } catch (...) {
                heapRelease(block);
                throw;
            }
        }
    } catch (const MallocError&) {
    } catch (const std::bad_alloc&) {
    }
}

}  // namespace

HistoryFileStore::HistoryFileStore(std::string path, int32_t limit)
    : file(std::move(path)), limit(limit > 0 ? static_cast<std::size_t>(limit) : 0) {}

void HistoryFileStore::loadInto(Histories& history) {
    std::string content;
    if (!file.read(content)) return;
    restoreLines(content, startOfNewest(content, limit), text, history);
}

void HistoryFileStore::keep(const char* line, int32_t length) noexcept {
    try {
        file.append(text.encode(line, static_cast<std::size_t>(length)), limit);
    } catch (const std::bad_alloc&) {
        // No room to write it out: the line stays in memory only.
    }
}

bool loadHistoryFile(const std::string& path, Histories& history) {
    platform::HistoryFile file(path);
    std::string content;
    if (!file.exists() || !file.read(content)) return false;
    restoreLines(content, 0, platform::HistoryText(), history);
    return true;
}

bool saveHistoryFile(const std::string& path, const Histories& history) {
    const platform::HistoryText text;
    std::string content;
    const HistoryNode* entry = history.historyEntry(1);
    for (int32_t n = 0; n < history.historyCount(); ++n, entry = entry->next) {
        content += text.encode(entry->text, static_cast<std::size_t>(entry->length));
        content += '\n';
    }
    return platform::HistoryFile(path).replace(content);
}
