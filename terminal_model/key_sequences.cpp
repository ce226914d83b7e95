#include "terminal_model/key_sequences.h"

#include <cctype>
#include <iterator>

namespace platform::keys {

// Accepted input, with P a decimal parameter, M a modifier parameter (1 + bits: Shift 1,
// Alt 2, Ctrl 4, Meta 8) and [] optional parts:
//
//   CSI  = ESC "["  params intermediates final      (ECMA-48)
//          params        bytes 0x30-0x3F  (digits ";" ":" "<=>?")
//          intermediates bytes 0x20-0x2F
//          final         byte  0x40-0x7E
//   SS3  = ESC "O" [digits ";"] final                (one final byte 0x40-0x7E)
//
//   CSI [1;M] A|B|C|D|E|F|H|P|Q|R|S   cursor keys, Home, End, F1-F4 (xterm, VT220)
//   CSI M A                           old xterm: modifier as the only parameter
//   CSI P [;M] ~                      VT220 editing and function keys (table below)
//   CSI P $ | ^ | @                   rxvt: Shift, Ctrl, Ctrl+Shift with the same P
//   CSI a|b|c|d                       rxvt: Shift with the cursor keys
//   CSI Z                             Shift-Tab
//   CSI [ A-E                         Linux console: F1-F5
//   SS3 [M] A|B|C|D|E|F|H|P|Q|R|S     application cursor mode, F1-F4
//   SS3 a|b|c|d                       rxvt: Ctrl with the cursor keys
//   SS3 M|X|j-y|I                     application keypad: Enter, "=", "*+,-./0-9", Tab
//   CSI 200 ~  text  CSI 201 ~        bracketed paste: the text between is pasted
//                                     text, every byte as it is
//   ESC ESC CSI/SS3 ...               Alt with the key (rxvt)
//   ESC c                             Alt with the character c, c no introducer below
//
// Anything else that follows the grammar is swallowed whole.
//
// Control strings, which terminals send as answers (a title, a colour, the clipboard)
// and never as keys, are swallowed whole too:
//
//   string = ESC introducer body terminator
//          introducer  "]" OSC, "P" DCS, "X" SOS, "^" PM, "_" APC
//          body        any bytes but ESC and BEL (UTF-8 text included)
//          terminator  ST (ESC "\") or BEL
//
// None of the body is kept, so a string of any length costs no memory and is consumed to
// its terminator however long it is (a clipboard answer may run to megabytes). ESC
// followed by anything but "\" ends the string unterminated and starts a new sequence, as
// a terminal does. A pause in input as long as the one that drops a sequence cut short
// drops the string too: Alt-Shift-P and Alt-Shift-X send ESC P and ESC X, and must not
// swallow the typing after them. The 8-bit forms (0x90, 0x9D, 0x9C, ...) are not
// recognised: bytes of 0x80 and above are text of the terminal's codeset, and 0x9C is a
// common UTF-8 continuation byte.

namespace {

struct ScanCodes {
    Key key;
    const char* name;
    unsigned char plain, shift, ctrl, alt;
};

// The PC keyboard's extended scan codes.
constexpr ScanCodes scanTable[] = {
    {Key::home, "Home", 0x47, 0x47, 0x77, 0x97},
    {Key::up, "Up", 0x48, 0x48, 0x8D, 0x98},
    {Key::pageUp, "PageUp", 0x49, 0x49, 0x84, 0x99},
    {Key::left, "Left", 0x4B, 0x4B, 0x73, 0x9B},
    {Key::center, "Keypad5", 0x4C, 0x4C, 0x8F, 0},
    {Key::right, "Right", 0x4D, 0x4D, 0x74, 0x9D},
    {Key::end, "End", 0x4F, 0x4F, 0x75, 0x9F},
    {Key::down, "Down", 0x50, 0x50, 0x91, 0xA0},
    {Key::pageDown, "PageDown", 0x51, 0x51, 0x76, 0xA1},
    {Key::insert, "Insert", 0x52, 0x52, 0x92, 0xA2},
    {Key::del, "Delete", 0x53, 0x53, 0x93, 0xA3},
    {Key::f1, "F1", 0x3B, 0x54, 0x5E, 0x68},
    {Key::f2, "F2", 0x3C, 0x55, 0x5F, 0x69},
    {Key::f3, "F3", 0x3D, 0x56, 0x60, 0x6A},
    {Key::f4, "F4", 0x3E, 0x57, 0x61, 0x6B},
    {Key::f5, "F5", 0x3F, 0x58, 0x62, 0x6C},
    {Key::f6, "F6", 0x40, 0x59, 0x63, 0x6D},
    {Key::f7, "F7", 0x41, 0x5A, 0x64, 0x6E},
    {Key::f8, "F8", 0x42, 0x5B, 0x65, 0x6F},
    {Key::f9, "F9", 0x43, 0x5C, 0x66, 0x70},
    {Key::f10, "F10", 0x44, 0x5D, 0x67, 0x71},
    {Key::f11, "F11", 0x85, 0x87, 0x89, 0x8B},
    {Key::f12, "F12", 0x86, 0x88, 0x8A, 0x8C},
    {Key::shiftTab, "Shift-Tab", 0x0F, 0x0F, 0x0F, 0x0F},
};

struct FinalKey {
    char final;
    Key key;
};

constexpr FinalKey csiFinals[] = {
    {'A', Key::up},     {'B', Key::down}, {'C', Key::right}, {'D', Key::left},
    {'E', Key::center}, {'F', Key::end},  {'H', Key::home},  {'P', Key::f1},
    {'Q', Key::f2},     {'R', Key::f3},   {'S', Key::f4},    {'Z', Key::shiftTab},
};

struct TildeKey {
    int number;
    Key key;
    int modifiers;
};

// VT220 numbers; 25-34 are F13-F20, which the Linux console and rxvt send for
// Shift-F3 to Shift-F10 (their Shift-F1 and Shift-F2 are F11 and F12).
constexpr TildeKey tildeKeys[] = {
    {1, Key::home, 0},        {2, Key::insert, 0},     {3, Key::del, 0},
    {4, Key::end, 0},         {5, Key::pageUp, 0},     {6, Key::pageDown, 0},
    {7, Key::home, 0},        {8, Key::end, 0},        {11, Key::f1, 0},
    {12, Key::f2, 0},         {13, Key::f3, 0},        {14, Key::f4, 0},
    {15, Key::f5, 0},         {17, Key::f6, 0},        {18, Key::f7, 0},
    {19, Key::f8, 0},         {20, Key::f9, 0},        {21, Key::f10, 0},
    {23, Key::f11, 0},        {24, Key::f12, 0},       {25, Key::f3, shiftBit},
    {26, Key::f4, shiftBit},  {28, Key::f5, shiftBit}, {29, Key::f6, shiftBit},
    {31, Key::f7, shiftBit},  {32, Key::f8, shiftBit}, {33, Key::f9, shiftBit},
    {34, Key::f10, shiftBit},
};

struct AltKey {
    int byte;
    unsigned char scan;
};

constexpr AltKey altKeys[] = {
    {'q', 0x10},
    {'w', 0x11},
    {'e', 0x12},
    {'r', 0x13},
    {'t', 0x14},
    {'y', 0x15},
    {'u', 0x16},
    {'i', 0x17},
    {'o', 0x18},
    {'p', 0x19},
    {'[', 0x1A},
    {']', 0x1B},
    {'a', 0x1E},
    {'s', 0x1F},
    {'d', 0x20},
    {'f', 0x21},
    {'g', 0x22},
    {'h', 0x23},
    {'j', 0x24},
    {'k', 0x25},
    {'l', 0x26},
    {';', 0x27},
    {'\'', 0x28},
    {'`', 0x29},
    {'\\', 0x2B},
    {'z', 0x2C},
    {'x', 0x2D},
    {'c', 0x2E},
    {'v', 0x2F},
    {'b', 0x30},
    {'n', 0x31},
    {'m', 0x32},
    {',', 0x33},
    {'.', 0x34},
    {'/', 0x35},
    {'1', 0x78},
    {'2', 0x79},
    {'3', 0x7A},
    {'4', 0x7B},
    {'5', 0x7C},
    {'6', 0x7D},
    {'7', 0x7E},
    {'8', 0x7F},
    {'9', 0x80},
    {'0', 0x81},
    {'-', 0x82},
    {'=', 0x83},
    {8, 0x0E},
    {0x7F, 0x0E},
    {'\t', 0xA5},
    {'\r', 0x1C},
    // The PC gives Alt-< and Alt-> the codes of Alt-, and Alt-. and has none for
    // Alt-Ctrl-]: these codes are the line editor's own, so that each is a key.
    {'<', 0xB0},
    {'>', 0xB1},
    {0x1D, 0xB2},
};

const ScanCodes* scanCodesOf(Key key) {
    for (const auto& entry : scanTable)
        if (entry.key == key) return &entry;
    return nullptr;
}

}  // namespace

Key keyForCsiFinal(int final) {
    for (const auto& entry : csiFinals)
        if (entry.final == final) return entry.key;
    return Key::none;
}

Key keyForSs3Final(int final) {
    Key key = keyForCsiFinal(final);
    return key == Key::shiftTab ? Key::none : key;
}

Key keyForTilde(int number, int* impliedModifiers) {
    for (const auto& entry : tildeKeys) {
        if (entry.number != number) continue;
        *impliedModifiers = entry.modifiers;
        return entry.key;
    }
    return Key::none;
}

Key keyForLinuxFunction(int final) {
    if (final < 'A' || final > 'E') return Key::none;
    return static_cast<Key>(static_cast<int>(Key::f1) + (final - 'A'));
}

int scanCodeFor(Key key, int modifiers) {
    const ScanCodes* codes = scanCodesOf(key);
    if (!codes) return 0;
    if (modifiers & ctrlBit) return codes->ctrl;
    if (modifiers & (altBit | metaBit)) return codes->alt;
    if (modifiers & shiftBit) return codes->shift;
    return codes->plain;
}

int altScanCode(int byte) {
    if (byte >= 'A' && byte <= 'Z') byte += 'a' - 'A';
    for (const auto& entry : altKeys)
        if (entry.byte == byte) return entry.scan;
    return 0;
}

bool opensControlString(int byte) {
    return byte == ']' || byte == 'P' || byte == '_' || byte == '^' || byte == 'X';
}

int keypadText(int final) {
    if (final == 'M') return '\r';
    if (final == 'I') return '\t';
    if (final == 'X') return '=';
    if (final >= 'j' && final <= 'y') return final - 'j' + '*';
    return 0;
}

std::string scanCodeName(int scanCode) {
    if (scanCode <= 0) return {};
    for (const auto& entry : scanTable) {
        if (entry.plain == scanCode) return entry.name;
        if (entry.shift == scanCode) return std::string("Shift-") + entry.name;
        if (entry.ctrl == scanCode) return std::string("Ctrl-") + entry.name;
        if (entry.alt == scanCode) return std::string("Alt-") + entry.name;
    }
    for (const auto& entry : altKeys) {
        if (entry.scan != scanCode) continue;
        if (entry.byte == 8 || entry.byte == 0x7F) return "Alt-Backspace";
        if (entry.byte == '\t') return "Alt-Tab";
        if (entry.byte == '\r') return "Alt-Enter";
        if (entry.byte == 0x1D) return "Alt-Ctrl-]";
        return std::string("Alt-") +
               static_cast<char>(std::toupper(static_cast<unsigned char>(entry.byte)));
    }
    return {};
}

}  // namespace platform::keys
