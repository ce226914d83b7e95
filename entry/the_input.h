#pragma once

#include "console/tty_canna_input.h"

// The process's one editor object: built when the library is loaded, destroyed when it
// is freed, so the history carries over from one call to the next.
TtyCannaInputR& theInput();
bool theInputReady();

// The library's initialisation and termination routine: flag 0 at load, 1 at free.
// Returns 1 for success, 0 for failure (or an unknown flag).
unsigned libraryInitTerm(unsigned flag);

// Screen size assumed when the terminal's cannot be known.
constexpr int defaultColumns = 80;
constexpr int defaultRows = 25;
