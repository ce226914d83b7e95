#pragma once

#include <uim/uim.h>

#include "platform/loader/module_loader.h"

// The part of libuim the adapter uses, as entry points found in the loaded library, so
// that the editor builds and runs without it. Tests fill one with a fake.
struct UimApi {
    int (*init)();
    void (*quit)();
    uim_context (*createContext)(void* cookie, const char* encoding, const char* language,
                                 const char* engine, uim_code_converter* converter,
                                 void (*commit)(void* cookie, const char* text));
    void (*releaseContext)(uim_context context);
    const char* (*currentImName)(uim_context context);
    void (*setPreeditCallbacks)(uim_context context, void (*clear)(void* cookie),
                                void (*pushback)(void* cookie, int attribute, const char* text),
                                void (*update)(void* cookie));
    void (*setCandidateCallbacks)(uim_context context,
                                  void (*activate)(void* cookie, int count, int pageSize),
                                  void (*select)(void* cookie, int index),
                                  void (*shiftPage)(void* cookie, int forward),
                                  void (*deactivate)(void* cookie));
    void (*setPropertyListCallback)(uim_context context,
                                    void (*update)(void* cookie, const char* list));
    void (*updatePropertyList)(uim_context context);
    int (*pressKey)(uim_context context, int key, int modifiers);
    int (*releaseKey)(uim_context context, int key, int modifiers);
    void (*resetContext)(uim_context context);
    int (*modeCount)(uim_context context);
    int (*currentMode)(uim_context context);
    void (*setMode)(uim_context context, int mode);
    const char* (*modeName)(uim_context context, int mode);
    uim_candidate (*candidate)(uim_context context, int index, int enumerationHint);
    const char* (*candidateText)(uim_candidate candidate);
    void (*freeCandidate)(uim_candidate candidate);
    void (*setCandidateIndex)(uim_context context, int index);
    uim_code_converter** converter;  // libuim's own iconv converter
};

// Finds every entry point of the table in the loaded library; false when one is missing.
bool findUimEntries(const platform::LoadedModule& module, UimApi* api);
