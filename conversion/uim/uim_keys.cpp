#include "conversion/uim/uim_keys.h"

#include <uim/uim.h>

namespace {

struct CodeToKey {
    int code;
    int key;
    int modifiers;
};

// The library codes of keys that have a key symbol of their own. The other control
// characters are their letter with Control held, as the engines' key maps name them.
constexpr CodeToKey namedKeys[] = {
    {8, UKey_Backspace, 0},
    {13, UKey_Return, 0},
    {27, UKey_Escape, 0},
    {0x7F, UKey_Delete, 0},
    {0x82, UKey_Up, 0},
    {0x83, UKey_Left, 0},
    {0x84, UKey_Right, 0},
    {0x85, UKey_Down, 0},
    {0x86, UKey_Insert, 0},
    {0x87, UKey_Next, 0},
    {0x88, UKey_Prior, 0},
    {0x89, UKey_Home, 0},
    {0x8C, UKey_End, 0},
    {0x98, UKey_Up, UMod_Control},
    {0x99, UKey_Left, UMod_Control},
    {0x9A, UKey_Right, UMod_Control},
    {0x9B, UKey_Down, UMod_Control},
    {0xE0, UKey_F1, 0},
};

constexpr int controlLetterBase = 0x40;  // Ctrl-A is 1, 'A' is 0x41
constexpr int spaceCode = 0x20;

}  // namespace

UimKeyEvent uimKeyFor(int libraryCode) {
    for (const CodeToKey& entry : namedKeys) {
        if (entry.code == libraryCode) return {entry.key, entry.modifiers};
    }
    if (libraryCode >= 0 && libraryCode < spaceCode) {
        // Lower case: the engines' key maps ignore case for control letters or name
        // them in lower case.
        int letter = libraryCode + controlLetterBase;
        if (letter >= 'A' && letter <= 'Z') letter += 'a' - 'A';
        return {letter, UMod_Control};
    }
    return {libraryCode, 0};
}
