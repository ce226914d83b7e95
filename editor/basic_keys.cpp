/*
 * Tests one environment variable afresh on each call.
 */
#include "editor/basic_keys.h"

#include <cstdlib>
#include <cstring>

bool basicKeysOnly() {
    const char* keys = std::getenv("QUORLINE_KEYS");
    // Unset gives null, which strcmp cannot take.
    return keys != nullptr && std::strcmp(keys, "basic") == 0;
}
