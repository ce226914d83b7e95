#pragma once

// A key as uim takes it: a key symbol and its modifier bits.
struct UimKeyEvent {
    int key;
    int modifiers;
};

// The uim key event for a code handed to the conversion library: a byte of text, a
// control character, or one of the library's codes for cursor and function keys.
UimKeyEvent uimKeyFor(int libraryCode);
