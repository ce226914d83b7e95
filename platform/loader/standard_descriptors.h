#pragma once

namespace platform {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed. A module loaded
// afterwards (the conversion library's socket) would otherwise be given one of them,
// and the editor would read keys from it or write the screen into it. The stand-ins are
// closed across exec, so a program started later finds the descriptor closed again.
void occupyClosedStandardDescriptors();

}  // namespace platform
