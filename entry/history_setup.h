#pragma once

#include "editor/histories.h"

// The history's rules and file from the environment. Run before the first line, not at
// load: a REXX program sets the variables after it loads the library.
//   QUORLINE_HISTORY         the history file; without it nothing is written to disk
//   QUORLINE_HISTORY_SIZE    most entries kept (default 1000 with a file, else no limit)
//   QUORLINE_HISTORY_IGNORE  "dups": a line equal to the newest entry is not stored again
void setUpHistoryOnce(Histories& history);
