#include "console/extra_keys.h"

void bindExtraKeys(LineInput& editor, const ExtraBinding* rows, int count) {
    if (basicKeysOnly()) return;
    for (int i = 0; i < count; ++i) editor.bindKey(rows[i].code, rows[i].command);
}
