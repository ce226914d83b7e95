#pragma once

#include <string>

// The keys a terminal sends as escape sequences, and the PC scan codes they become.
namespace platform::keys {

enum class Key {
    none,
    home,
    up,
    pageUp,
    left,
    center,  // keypad 5
    right,
    end,
    down,
    pageDown,
    insert,
    del,
    f1,
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
    f11,
    f12,
    shiftTab,
};

// Modifier bits as xterm numbers them: the parameter is 1 + these bits.
enum ModifierBits : int { shiftBit = 1, altBit = 2, ctrlBit = 4, metaBit = 8 };

Key keyForCsiFinal(int final);                       // ESC [ ... A, ESC [ 1 ; 5 H, ESC [ Z
Key keyForSs3Final(int final);                       // ESC O A, ESC O P
Key keyForTilde(int number, int* impliedModifiers);  // ESC [ 2 ~, ESC [ 25 ~ (Shift-F3)
Key keyForLinuxFunction(int final);                  // ESC [ [ A .. ESC [ [ E

// The PC scan code of a key with modifiers (ModifierBits); 0 when the PC has none.
int scanCodeFor(Key key, int modifiers);

// The PC scan code of Alt with a character (letters either case, digits, some
// punctuation, Backspace, Tab, Enter); 0 when the PC has none.
int altScanCode(int byte);

// The byte after ESC that opens a control string (OSC, DCS, APC, PM, SOS): text up to
// BEL or ST, swallowed whole however long.
bool opensControlString(int byte);

// What a keypad key sends in application mode as text (ESC O M is Enter); 0 if none.
int keypadText(int ss3Final);

// A name such as "Ctrl-Up" or "Alt-X" for a scan code; empty when unknown.
std::string scanCodeName(int scanCode);

}  // namespace platform::keys
