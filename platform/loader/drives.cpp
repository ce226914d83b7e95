/*
 * Answers both drive calls with constants; the letter is ignored.
 */
#include "platform/loader/drives.h"

namespace platform {

int currentDrive() {
    return 0;
}

int changeDrive(int) {
    return -1;
}

}  // namespace platform
