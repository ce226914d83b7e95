#pragma once

#include "common/key_code.h"

// The key codes exchanged with the conversion library.

// The code handed to the library for a key from the keyboard.
int libraryCodeFor(KeyCode key);

// The scan code under which a library code found in committed text is queued as an
// extended key; 0 when the byte is no library code.
int queuedScanCodeFor(unsigned char code);
