#pragma once

#include <string_view>

#include "editor/line_input.h"

// The commands of the console editor under the names an init file binds keys to: readline's
// names for the commands readline has, names of the same form for quorline's own.
struct NamedCommand {
    const char* name;
    KeyBinding command;
};

// The command of a name (lower case); null when quorline has none of that name.
KeyBinding commandNamed(std::string_view name);
