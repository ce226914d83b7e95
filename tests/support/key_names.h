/*
 * Gives key codes readable names. Control letters have their place in the alphabet as code, such
 * as 1 for ctrlA and 24 for ctrlX, while cursor, editing and Alt keys are built by extendedKey.
 */
#pragma once

#include "common/key_code.h"

// Key codes by name, for writing key scripts.
namespace key {

constexpr KeyCode ctrlA = 1, ctrlB = 2, ctrlC = 3, ctrlD = 4, ctrlE = 5, ctrlF = 6, ctrlG = 7;
// Backspace, tab and enter share their codes with Ctrl-H, Ctrl-I and Ctrl-M, so a script cannot
// tell them apart.
constexpr KeyCode backspace = 8, tab = 9, ctrlJ = 10, ctrlK = 11, ctrlL = 12, enter = 13;
constexpr KeyCode ctrlN = 14, ctrlP = 16, ctrlR = 18, ctrlS = 19, ctrlT = 20, ctrlU = 21;
constexpr KeyCode ctrlW = 23, ctrlX = 24, ctrlY = 25, esc = 27, ctrlUnderscore = 31;
constexpr KeyCode home = extendedKey(0x47), up = extendedKey(0x48), pageUp = extendedKey(0x49);
constexpr KeyCode left = extendedKey(0x4B), right = extendedKey(0x4D), end = extendedKey(0x4F);
constexpr KeyCode down = extendedKey(0x50), pageDown = extendedKey(0x51);
constexpr KeyCode insert = extendedKey(0x52);
constexpr KeyCode del = extendedKey(0x53), ctrlInsert = extendedKey(0x92);
constexpr KeyCode ctrlLeft = extendedKey(0x73), ctrlRight = extendedKey(0x74);
constexpr KeyCode altB = extendedKey(0x30), altD = extendedKey(0x20), altF = extendedKey(0x21);
constexpr KeyCode altY = extendedKey(0x15), altBackspace = extendedKey(0x0E);
constexpr KeyCode altP = extendedKey(0x19), altN = extendedKey(0x31);

// A double-byte Shift_JIS character as one key.
constexpr KeyCode sjis(int lead, int trail) {
    // The lead byte goes in the high half: 0x95 and 0x5C give 0x955C.
    return lead * 256 + trail;
}

}  // namespace key
