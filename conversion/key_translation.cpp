#include "conversion/key_translation.h"

#include <array>
#include <iterator>

#include "common/key_names.h"
#include "conversion/library_codes.h"

namespace {

struct KeyToCode {
    KeyCode key;
    int code;
};

// The default table's keys whose code differs for the library; every other byte goes through
// unchanged.
constexpr KeyToCode keysSentAsCodes[] = {
    {key::ctrlJ, libraryCode::enter},       {key::f1, libraryCode::f1},
    {key::home, libraryCode::home},         {key::up, libraryCode::up},
    {key::pageUp, libraryCode::pageUp},     {key::left, libraryCode::left},
    {key::right, libraryCode::right},       {key::end, libraryCode::end},
    {key::down, libraryCode::down},         {key::pageDown, libraryCode::pageDown},
    {key::insert, libraryCode::insert},     {key::del, libraryCode::del},
    {key::ctrlLeft, libraryCode::ctrlLeft}, {key::ctrlRight, libraryCode::ctrlRight},
    {key::ctrlUp, libraryCode::ctrlUp},     {key::ctrlDown, libraryCode::ctrlDown},
};

// The rest of the F1 row, under the library's own codes.
constexpr KeyToCode functionKeyCodes[] = {
    {key::f2, libraryCode::f2}, {key::f3, libraryCode::f3}, {key::f4, libraryCode::f4},
    {key::f5, libraryCode::f5}, {key::f6, libraryCode::f6}, {key::f7, libraryCode::f7},
    {key::f8, libraryCode::f8}, {key::f9, libraryCode::f9}, {key::f10, libraryCode::f10},
};

// Committed library codes come back as the extended keys of the tables above, read
// backwards; 0xFF is the library's own code for key 511.
constexpr std::array<unsigned char, 256> scanCodeTable() {
    std::array<unsigned char, 256> table{};
    for (const KeyToCode& entry : keysSentAsCodes) {
        if (entry.key >= extendedKeyBase) table[entry.code] = entry.key - extendedKeyBase;
    }
    for (const KeyToCode& entry : functionKeyCodes) table[entry.code] = entry.key - extendedKeyBase;
    table[libraryCode::undefined] = libraryCode::undefined;
    return table;
}

constexpr std::array<unsigned char, 256> scanCodes = scanCodeTable();

int codeIn(const KeyToCode* table, int count, KeyCode key) {
    for (int i = 0; i < count; ++i) {
        if (table[i].key == key) return table[i].code;
    }
    return noLibraryCode;
}

}  // namespace

int libraryCodeFor(KeyCode key, bool functionKeys) {
    const int code = codeIn(keysSentAsCodes, static_cast<int>(std::size(keysSentAsCodes)), key);
    if (code != noLibraryCode) return code;
    if (key < extendedKeyBase) return key;
    if (!functionKeys) return noLibraryCode;
    return codeIn(functionKeyCodes, static_cast<int>(std::size(functionKeyCodes)), key);
}

int queuedScanCodeFor(unsigned char code) {
    return scanCodes[code];
}

bool isFunctionKeyCode(unsigned char code) {
    return code >= libraryCode::f1 && code <= libraryCode::f10;
}
