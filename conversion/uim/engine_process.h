#pragma once

#include <canna/jrkanji.h>

#include <string>
#include <vector>

// The uim engines run in a process of their own, behind the conversion library's two
// entry points: the editor calls these as it calls the library's, and each call goes to
// the engine's process (uim_engine.h there) and waits for its answer. An engine that does
// not answer within a bound, that crashes, or whose call a signal interrupts is killed and
// forgotten: the call commits the reading as the engine last showed it, reports a message
// as the guide line, and every later key comes back as itself (conversion off).
int processKanjiString(int context, int code, char* buffer, int size, jrKanjiStatus* status);
int processKanjiControl(int context, int request, char* argument);

enum class EngineStart {
    running,
    unavailable,  // libuim or every one of the engines is missing: as without uim
    failed,       // the engine's process hung or crashed while it started
};

// Starts the engine's process, and in it the first of the engines that uim has.
EngineStart startEngineProcess(const std::vector<std::string>& engines);
// Ends the engine's process; nothing calls into it any more.
void stopEngineProcess();
// Why conversion went off, for the bottom row (EUC-JP); null while the engine is sound.
const char* engineProcessFault();
