#pragma once

#include <string>

#include "platform/terminal/terminal_output.h"

namespace platform {

// What tests and fuzz targets look at inside the console stream: the bytes a write-out
// would send now (taken without sending them), and the screen writer following the cursor.
struct TerminalOutputProbe {
    static std::string pending(TerminalOutput& output) { return output.translatePending(); }
    static const ScreenWriter& writer(const TerminalOutput& output) { return *output.writer; }
};

}  // namespace platform
