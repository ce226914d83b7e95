#pragma once

#include <canna/jrkanji.h>

#include <string>

// The conversion library's entry points as messages between the editor and the process
// the engine runs in: a call (a key, the commit request, the guide line's width) and its
// answer (the result, the bytes committed and the status record).
enum class EngineRequest : char { key = 'k', commit = 'c', width = 'w' };

struct EngineCall {
    EngineRequest request = EngineRequest::key;
    int value = 0;  // the key's code, or the width
    int size = 0;   // room for committed bytes
};

// An answer as the editor holds it: status points into the answer's own texts, and stays
// valid as long as the answer does.
struct EngineAnswer {
    int result = 0;
    // After this call every key that does not act in direct input comes back as itself,
    // with an empty status, until one that does (uimPassesKeys).
    bool keysPass = false;
    std::string committed;
    jrKanjiStatus status = {};
    std::string echo, mode, guide;

    EngineAnswer() = default;
    EngineAnswer(const EngineAnswer&) = delete;
    EngineAnswer& operator=(const EngineAnswer&) = delete;
    // Points the status record at the texts held.
    void pointStatus();
};

std::string encodeCall(const EngineCall& call);
bool decodeCall(const std::string& message, EngineCall* call);

// committed: count bytes (none when count < 1).
std::string encodeAnswer(int result, const char* committed, int count, const jrKanjiStatus& status,
                         bool keysPass);
bool decodeAnswer(const std::string& message, EngineAnswer* answer);
