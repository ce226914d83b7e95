#pragma once

// One key press: 1-255 a byte from the keyboard; 256 + scan code a key without a
// character; lead * 256 + trail (0x8100 and above) a double-byte Shift_JIS character.
using KeyCode = int;

// What a key command tells the read loop; any value other than 1 or 2 goes on.
using CommandResult = int;

enum : CommandResult {
    commandGoOn = 0,
    commandAccept = 1,
    commandCancel = 2,
};

// Key tables cover the codes below this; every code from it on inserts itself.
constexpr int keyTableSize = 512;
constexpr KeyCode extendedKeyBase = 256;

constexpr KeyCode extendedKey(int scanCode) {
    return extendedKeyBase + scanCode;
}

// Not a key of the keyboard: text the terminal marked as pasted waits here, to be taken
// whole (Keyboard::takePaste) and put into the line as one edit.
constexpr KeyCode pastedTextKey = extendedKey(0xFE);
