#pragma once

#include "common/key_code.h"

// The key codes exchanged with the conversion library.

// What libraryCodeFor gives for a key the library has no code for.
constexpr int noLibraryCode = -1;

// The code handed to the library for a key from the keyboard: a byte as it is, a key
// without a character as the library's own code, or noLibraryCode (the library keeps only
// the low byte of a code it does not know, which would type a stray character). F2 to F10
// have codes unless functionKeys is false (the default table alone).
int libraryCodeFor(KeyCode key, bool functionKeys);

// The scan code under which a library code found in committed text is queued as an
// extended key; 0 when the byte is no library code.
int queuedScanCodeFor(unsigned char code);

// Whether a byte of committed text is a library code of a function key; such a byte is
// also the first byte of an EUC-JP character (JIS X 0208 rows 64 to 73).
bool isFunctionKeyCode(unsigned char code);
