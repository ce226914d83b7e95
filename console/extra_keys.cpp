/*
 * Binds the given rows in order, unless the environment variable, read at each call, is exactly
 * "basic".
 */
#include "console/extra_keys.h"

#include <cstdlib>
#include <cstring>

bool basicKeysOnly() {
    const char* keys = std::getenv("QUORLINE_KEYS");
    return keys != nullptr && std::strcmp(keys, "basic") == 0;
}

void bindExtraKeys(LineInput& editor, const ExtraBinding* rows, int count) {
    if (basicKeysOnly()) return;
    for (int i = 0; i < count; ++i) editor.bindKey(rows[i].code, rows[i].command);
}
