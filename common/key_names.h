#pragma once

#include "common/key_code.h"

// Key codes by name, as the keyboard delivers them (key_code.h).
namespace key {

constexpr KeyCode ctrlA = 1, ctrlB = 2, ctrlC = 3, ctrlD = 4, ctrlE = 5, ctrlF = 6, ctrlG = 7;
constexpr KeyCode backspace = 8, tab = 9, ctrlJ = 10, ctrlK = 11, ctrlL = 12, enter = 13;
constexpr KeyCode ctrlN = 14, ctrlO = 15, ctrlP = 16, ctrlR = 18, ctrlS = 19, ctrlT = 20;
constexpr KeyCode ctrlU = 21, ctrlV = 22, ctrlW = 23, ctrlX = 24, ctrlY = 25, esc = 27,
                  ctrlUnderscore = 31;
constexpr KeyCode home = extendedKey(0x47), up = extendedKey(0x48), pageUp = extendedKey(0x49);
constexpr KeyCode left = extendedKey(0x4B), right = extendedKey(0x4D), end = extendedKey(0x4F);
constexpr KeyCode down = extendedKey(0x50), pageDown = extendedKey(0x51);
constexpr KeyCode insert = extendedKey(0x52);
constexpr KeyCode del = extendedKey(0x53), ctrlInsert = extendedKey(0x92);
constexpr KeyCode ctrlLeft = extendedKey(0x73), ctrlRight = extendedKey(0x74);
constexpr KeyCode altB = extendedKey(0x30), altD = extendedKey(0x20), altF = extendedKey(0x21);
constexpr KeyCode altY = extendedKey(0x15), altBackspace = extendedKey(0x0E);
constexpr KeyCode altP = extendedKey(0x19), altN = extendedKey(0x31);
constexpr KeyCode ctrlRightBracket = 29, ctrlAt = extendedKey(0x03);
constexpr KeyCode altU = extendedKey(0x16), altL = extendedKey(0x26), altC = extendedKey(0x2E);
constexpr KeyCode altT = extendedKey(0x14), altR = extendedKey(0x13), altDot = extendedKey(0x34);
constexpr KeyCode altMinus = extendedKey(0x82);
// Beyond the PC's codes (key_sequences.cpp): Alt-<, Alt-> and Alt-Ctrl-].
constexpr KeyCode altLess = extendedKey(0xB0), altGreater = extendedKey(0xB1);
constexpr KeyCode altCtrlRightBracket = extendedKey(0xB2);
// Alt with a digit: the PC's codes run from Alt-1 to Alt-9, then Alt-0.
constexpr KeyCode altDigit(int digit) {
    return extendedKey(digit == 0 ? 0x81 : 0x77 + digit);
}
// The digit of an Alt-digit key; -1 for any other key.
constexpr int altDigitValue(KeyCode key) {
    if (key < altDigit(1) || key > altDigit(0)) return -1;
    return key == altDigit(0) ? 0 : key - altDigit(1) + 1;
}
constexpr KeyCode ctrlUp = extendedKey(0x8D), ctrlDown = extendedKey(0x91);
constexpr KeyCode f1 = extendedKey(0x3B), f2 = extendedKey(0x3C), f3 = extendedKey(0x3D);
constexpr KeyCode f4 = extendedKey(0x3E), f5 = extendedKey(0x3F), f6 = extendedKey(0x40);
constexpr KeyCode f7 = extendedKey(0x41), f8 = extendedKey(0x42), f9 = extendedKey(0x43);
constexpr KeyCode f10 = extendedKey(0x44), f11 = extendedKey(0x85), f12 = extendedKey(0x86);

// A double-byte Shift_JIS character as one key.
constexpr KeyCode sjis(int lead, int trail) {
    return lead * 256 + trail;
}

}  // namespace key
