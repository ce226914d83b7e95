#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

// The test's stand-in for libuim, installed under its file name first on the tests'
// library path: the adapter loads it as it loads the real one. The test scripts what a
// key does and acts as the engine through the callbacks the adapter registered.
struct __attribute__((visibility("default"))) FakeUim {
    // How uim starts.
    int initResult = 0;
    bool createFails = false;
    std::string engineGiven;  // the engine a new context runs; empty: the one asked for
    int mode = 0;             // 0 direct, 1 hiragana
    std::vector<std::string> modeNames = {"direct", "hiragana"};
    std::string properties;
    std::vector<std::string> candidateTexts;

    // What a key does; the result is uim_press_key's (0: the engine took it). Unset,
    // every key is taken and nothing is shown.
    std::function<int(int key, int modifiers)> onKey;

    // What the adapter did.
    std::vector<std::string> enginesAsked;
    std::vector<std::pair<int, int>> keys;
    int inits = 0, quits = 0, contexts = 0, releases = 0, resets = 0;
    int candidateIndex = -1;

    // Acting as the engine.
    void commit(const char* text);
    void showPreedit(const std::vector<std::pair<int, std::string>>& segments);
    void openList(int count, int pageSize);
    void select(int index);
    void closeList();

    // The adapter's callbacks, as registered.
    void* cookie = nullptr;
    void (*commitCallback)(void*, const char*) = nullptr;
    void (*clearCallback)(void*) = nullptr;
    void (*pushCallback)(void*, int, const char*) = nullptr;
    void (*updateCallback)(void*) = nullptr;
    void (*activateCallback)(void*, int, int) = nullptr;
    void (*selectCallback)(void*, int) = nullptr;
    void (*shiftCallback)(void*, int) = nullptr;
    void (*deactivateCallback)(void*) = nullptr;
    void (*propertiesCallback)(void*, const char*) = nullptr;
};

// The one fake of the process, fresh after reset.
__attribute__((visibility("default"))) FakeUim& fakeUim();
__attribute__((visibility("default"))) void resetFakeUim();
