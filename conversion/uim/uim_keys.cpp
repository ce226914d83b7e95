#include "conversion/uim/uim_keys.h"

#include <uim/uim.h>

#include "conversion/library_codes.h"

namespace {

struct CodeToKey {
    int code;
    int key;
    int modifiers;
};

// The library codes of keys that have a key symbol of their own. The other control
// characters are their letter with Control held, as the engines' key maps name them.
constexpr CodeToKey namedKeys[] = {
    {libraryCode::backspace, UKey_Backspace, 0},
    {libraryCode::enter, UKey_Return, 0},
    {libraryCode::escape, UKey_Escape, 0},
    {libraryCode::del, UKey_Delete, 0},
    {libraryCode::up, UKey_Up, 0},
    {libraryCode::left, UKey_Left, 0},
    {libraryCode::right, UKey_Right, 0},
    {libraryCode::down, UKey_Down, 0},
    {libraryCode::insert, UKey_Insert, 0},
    {libraryCode::pageDown, UKey_Next, 0},
    {libraryCode::pageUp, UKey_Prior, 0},
    {libraryCode::home, UKey_Home, 0},
    {libraryCode::end, UKey_End, 0},
    {libraryCode::ctrlUp, UKey_Up, UMod_Control},
    {libraryCode::ctrlLeft, UKey_Left, UMod_Control},
    {libraryCode::ctrlRight, UKey_Right, UMod_Control},
    {libraryCode::ctrlDown, UKey_Down, UMod_Control},
    {libraryCode::f1, UKey_F1, 0},
    {libraryCode::f2, UKey_F2, 0},
    {libraryCode::f3, UKey_F3, 0},
    {libraryCode::f4, UKey_F4, 0},
    {libraryCode::f5, UKey_F5, 0},
    {libraryCode::f6, UKey_F6, 0},
    {libraryCode::f7, UKey_F7, 0},
    {libraryCode::f8, UKey_F8, 0},
    {libraryCode::f9, UKey_F9, 0},
    {libraryCode::f10, UKey_F10, 0},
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
