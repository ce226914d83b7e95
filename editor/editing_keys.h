#pragma once

#include "editor/line_input.h"

// The editing keys beyond the default table, on keys it leaves to ignoreKey (or gives a
// default key more to do), for the editor's own commands: the console editor binds them
// beside its own, the tests' editors bind them alone.
void bindEditingKeys(LineInput& editor);
