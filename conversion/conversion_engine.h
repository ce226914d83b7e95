#pragma once

#include <canna/jrkanji.h>

#include "conversion/buffer_sizes.h"

// The conversion library's two entry points.
using StringEntry = int (*)(int context, int code, char* buffer, int size, jrKanjiStatus* status);
using ControlEntry = int (*)(int context, int request, char* argument);

// The conversion engine of the process: one, as there is one conversion library (or one
// uim engine behind its entry points), whichever editor calls it. Bound by the one-time
// start-up, let go by the exit routine; reached only through conversionEngine().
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
    // that reads keys from a terminal (data lines never use it, and CannaInput::startEngine
    // starts it). It returns why conversion is off when the engine chosen failed as it
    // started, for the bottom row to say from the first prompt on; null otherwise.
    // stopConversion is the exit routine; it runs once, whether called at exit or when the
    // library is unloaded.
    const char* startupOnce();
    void skipStartup();
    const char* startConversion();
    // Canna as the conversion library; false, and nothing loaded, when it cannot be had
    // (or its server does not answer, when that is needed).
    bool startCanna(bool needsServer);
    void stopConversion();
    void forgetLibrary();
    bool homeInitMissing();
    int scriptDriveDefault();
};

ConversionEngine& conversionEngine();

// Replaces the engine with the one at load, the start-up done and the given entry points in
// use (conversion on when both are given). Tests and fuzz targets start each case so, with
// an editor of their own for the session.
void freshConversionEngine(StringEntry string = nullptr, ControlEntry control = nullptr);
