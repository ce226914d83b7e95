#pragma once

#include <canna/jrkanji.h>

#include "common/key_code.h"
#include "conversion/buffer_sizes.h"
#include "conversion/untrusted_reading.h"

// The conversion library's two entry points.
using StringEntry = int (*)(int context, int code, char* buffer, int size, jrKanjiStatus* status);
using ControlEntry = int (*)(int context, int request, char* argument);

// The conversion engine of the process: one, as there is one conversion library (or one
// uim engine behind its entry points). Bound by the one-time start-up, let go by the exit
// routine (CannaInput's static start-up and shut-down); reached only through
// conversionEngine().
struct ConversionEngine {
    bool startupPending = true;     // the one-time start-up has not run yet
    bool conversionActive = false;  // keys pass through the library
    StringEntry jrKanjiString = nullptr;
    ControlEntry jrKanjiControl = nullptr;
    void* cannaModule = nullptr;  // module handle from DosLoadModule
    // Its first character is replaced with the drive letter from SCRIPTDRIVE.
    char defaultInitPath[37] = "?:/usr/local/canna/lib/default.canna";
    // The width the library draws its guide line in (guide_width.h).
    int guideWidth = libraryGuideWidth;
    // The library is Canna's, which cannot be trusted with some states of its reading
    // (untrusted_reading.h).
    bool guardsReading = false;
    // F2 to F10 reach the library under its own codes (not under QUORLINE_KEYS=basic).
    bool functionKeys = true;

    // One-time start-up and shut-down (conversion_startup.cpp): started by the first call
    // that reads keys from a terminal (data lines never use it). stopConversion is the exit
    // routine; it runs once, whether called at exit or when the library is unloaded.
    void startupOnce();
    void skipStartup();
    void startConversion();
    // Canna as the conversion library; false, and nothing loaded, when it cannot be had
    // (or its server does not answer, when that is needed).
    bool startCanna(bool needsServer);
    void stopConversion();
    void forgetLibrary();
    bool homeInitMissing();
    int scriptDriveDefault();
};

// What the conversion front end keeps of the typing between the engine's calls, for the
// whole process as the editor lives as long: the commit queue, what the display shows again
// and the guard's evidence. Written by the key loop between calls (and cleared by the exit
// routine); reached only through conversionState().
struct ConversionState {
    // Keys of a commit not yet handed out, handed out first by the next getkey, also in
    // the next call.
    KeyCode pendingKeys[pendingKeysSize] = {};
    int pendingIndex = 0;
    // The mode text the library reported last (EUC-JP), shown again when a call starts;
    // null until it reports one.
    char* modeString = nullptr;
    char modeCopy[modeCopySize] = {};
    // The echo that came with a commit (EUC-JP): the reading the library went on to,
    // shown once the committed keys are handed out. Empty when there is none.
    char heldEcho[echoCopySize] = {};
    int heldRevPos = 0;  // its segment
    int heldRevLen = 0;
    // The guide line the library holds (EUC-JP), empty when it holds none. The library
    // reports it only when it changes, so it is shown again with every mode shown.
    char guideCopy[guideCopySize] = {};
    int guideRevPos = 0;  // the candidate chosen in it, in bytes
    int guideRevLen = 0;
    // The state the reading of a guarded library is in now; the reading outlives the
    // call, and so does the risk.
    ReadingRisk readingRisk = ReadingRisk::none;
    // The number of the mode the library last reported (Canna's, <canna/mfdef.h>).
    int libraryMode = 0;
    // The key that made the guard commit the reading, handled next as if typed then, once
    // the committed keys are handed out; 0 when none waits.
    KeyCode keyAfterCommit = 0;
};

ConversionEngine& conversionEngine();
ConversionState& conversionState();

// Replaces the engine and the state with the ones at load, the start-up done and the
// given entry points in use (conversion on when both are given). Tests and fuzz targets
// start each case so.
void freshConversionState(StringEntry string = nullptr, ControlEntry control = nullptr);
