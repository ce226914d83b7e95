// CPU time per key through the conversion front end, with the real client library and
// server: conversion off, on in alphabet (direct) mode, and on in Japanese mode.
#include <time.h>

#include <cstdio>
#include <vector>

#include "conversion/canna_input.h"
#include "conversion/conversion_engine.h"

namespace {

// Keys from a list, round and round; output and status go nowhere.
class BenchCanna : public CannaInput {
  public:
    BenchCanna() : CannaInput(80, 25) {}
    void putchr(int) override { ++written; }
    void backspace(int n) override { written += n; }
    void statusPrintf(const char*, ...) override { ++statusLines; }
    void statusClear() override { ++statusLines; }
    KeyCode rawGetkey() override {
        ++typed;
        KeyCode key = script[next];
        next = (next + 1) % script.size();
        return key;
    }

    std::vector<KeyCode> script;
    size_t next = 0;
    long typed = 0;
    long written = 0;
    long statusLines = 0;
};

double seconds(clockid_t clock) {
    timespec now;
    clock_gettime(clock, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

void measure(const char* name, BenchCanna& editor, long keysOut) {
    editor.typed = 0;
    const double cpu = seconds(CLOCK_PROCESS_CPUTIME_ID);
    const double wall = seconds(CLOCK_MONOTONIC);
    for (long i = 0; i < keysOut; ++i) editor.getkey();
    const double cpuUsed = seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu;
    const double wallUsed = seconds(CLOCK_MONOTONIC) - wall;
    std::printf("%-28s %8ld keys typed  %8.3f us CPU/key  %8.3f us wall/key\n", name, editor.typed,
                cpuUsed * 1e6 / editor.typed, wallUsed * 1e6 / editor.typed);
}

}  // namespace

int main() {
    BenchCanna editor;
    if (!conversionEngine().conversionActive) {
        std::fprintf(stderr, "conversion library not loaded\n");
        return 1;
    }
    const long count = 200000;

    editor.script = {'a', 'b', 'c', 'd'};
    conversionEngine().conversionActive = false;
    measure("conversion off", editor, count);
    conversionEngine().conversionActive = true;
    measure("on, alphabet mode", editor, count);

    // Japanese input on (Ctrl-O), straight to the library; then readings converted and
    // committed: 9 keys typed for 3 kanji handed out.
    jrKanjiStatus status = {};
    char committed[resultBufferSize];
    conversionEngine().jrKanjiString(0, 15, committed, sizeof committed, &status);
    editor.script = {'n', 'i', 'h', 'o', 'n', 'g', 'o', ' ', 13};
    editor.next = 0;
    measure("on, Japanese (convert)", editor, 3000);

    // Kana only, each reading committed as it stands: 5 keys typed, 2 kana out.
    editor.script = {'k', 'a', 'n', 'a', 13};
    editor.next = 0;
    measure("on, Japanese (kana only)", editor, 20000);
    return 0;
}
