#pragma once

// The current drive of the runtime library, by letter. This system has no drive
// letters: there is no current drive, and no letter names a drive.
namespace platform {

int currentDrive();           // the letter, or 0 when there is none
int changeDrive(int letter);  // 0 when changed; -1 when no such drive

}  // namespace platform
