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
