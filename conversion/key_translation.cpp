#include "conversion/key_translation.h"

#include <array>

namespace {

struct KeyToCode {
    KeyCode key;
    unsigned char code;
};

// Keys whose code differs for the library; every other key goes through unchanged.
constexpr KeyToCode keysSentAsCodes[] = {
    {10, 13},                   // Ctrl-J
    {extendedKey(0x3B), 0xE0},  // F1
    {extendedKey(0x47), 0x89},  // Home
    {extendedKey(0x48), 0x82},  // Up
    {extendedKey(0x49), 0x88},  // Page Up
    {extendedKey(0x4B), 0x83},  // Left
    {extendedKey(0x4D), 0x84},  // Right
    {extendedKey(0x4F), 0x8C},  // End
    {extendedKey(0x50), 0x85},  // Down
    {extendedKey(0x51), 0x87},  // Page Down
    {extendedKey(0x52), 0x86},  // Insert
    {extendedKey(0x53), 0x7F},  // Delete
    {extendedKey(0x73), 0x99},  // Ctrl-Left
    {extendedKey(0x74), 0x9A},  // Ctrl-Right
    {extendedKey(0x8D), 0x98},  // Ctrl-Up
    {extendedKey(0x91), 0x9B},  // Ctrl-Down
};

// Committed library codes come back as the extended keys of the table above, read
// backwards; 0xFF is the library's own code for key 511.
constexpr std::array<unsigned char, 256> scanCodeTable() {
    std::array<unsigned char, 256> table{};
    for (const KeyToCode& entry : keysSentAsCodes) {
        if (entry.key >= extendedKeyBase) table[entry.code] = entry.key - extendedKeyBase;
    }
    table[0xFF] = 0xFF;
    return table;
}

constexpr std::array<unsigned char, 256> scanCodes = scanCodeTable();

}  // namespace

int libraryCodeFor(KeyCode key) {
    for (const KeyToCode& entry : keysSentAsCodes) {
        if (entry.key == key) return entry.code;
    }
    return key;
}

int queuedScanCodeFor(unsigned char code) {
    return scanCodes[code];
}
