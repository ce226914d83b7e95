#pragma once

#include <canna/jrkanji.h>

#include <string>
#include <vector>

#include "conversion/uim/uim_api.h"

// The conversion library's two entry points, given a second way: over a uim engine
// running in the process. The key loop and start-up call them as they call the
// library's own; the engine stands in for the library, one per process as it is.
int uimKanjiString(int context, int code, char* buffer, int size, jrKanjiStatus* status);
int uimKanjiControl(int context, int request, char* argument);

// Loads libuim and starts the first of the engines it has; false when libuim cannot
// be loaded or none of the engines starts.
bool startUimEngine(const std::vector<std::string>& engines);
// The same over a table of entry points that is already there (tests give a fake).
bool startUimEngine(const UimApi& api, const std::vector<std::string>& engines);
// Ends the engine and unloads libuim if it was loaded for it.
void stopUimEngine();
bool uimEngineRunning();
// Whether the next key that does not act in direct input comes back as itself and
// changes nothing (UimSession::passesKeys).
bool uimPassesKeys();
