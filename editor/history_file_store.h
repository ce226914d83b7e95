#pragma once

#include <cstddef>
#include <string>

#include "editor/histories.h"
#include "platform/history/history_file.h"
#include "platform/history/history_text.h"

// The history file as the history's store: its newest lines are read into the history
// once, and every line the history stores from then on is appended to it.
class HistoryFileStore : public HistoryStore {
  public:
    // limit: the lines kept in memory, and so in the file after a trim; 0 for no limit.
    HistoryFileStore(std::string path, int32_t limit);

    // Restores the file's newest lines; a file that cannot be read restores nothing.
    void loadInto(Histories& history);
    void keep(const char* text, int32_t length) noexcept override;

  private:
    platform::HistoryFile file;
    platform::HistoryText text;
    std::size_t limit;
};

// A program's own loading and saving of the history, in the history file's format.
// Load adds the file's entries, oldest first, as the history file's are added at the first
// line; false, and the history unchanged, when the file is missing or cannot be read.
bool loadHistoryFile(const std::string& path, Histories& history);
// Save replaces the file by every entry of the history, oldest first; false when it cannot
// be written.
bool saveHistoryFile(const std::string& path, const Histories& history);
