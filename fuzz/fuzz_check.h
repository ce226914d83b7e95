#pragma once

#include <cstdio>
#include <cstdlib>

// FUZZ_TRACE set in the environment: the targets tell on standard error what they do.
inline bool fuzzTracing() {
    static const bool on = std::getenv("FUZZ_TRACE") != nullptr;
    return on;
}

// A broken invariant in a fuzz target: said on standard error, then the run stops so that
// libFuzzer keeps the input.
#define FUZZ_CHECK(condition, ...)                                                             \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::fprintf(stderr, "" __VA_ARGS__);                                              \
            std::fprintf(stderr, "\n");                                                        \
            std::abort();                                                                      \
        }                                                                                      \
    } while (0)
