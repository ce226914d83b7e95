#pragma once

#include <canna/keydef.h>

// The codes the conversion library takes for keys and gives back among committed text:
// its own for the keys without a character (<canna/keydef.h>), the control characters
// for the rest.
namespace libraryCode {

constexpr int deleteNext = 4;  // Ctrl-D
constexpr int cancel = 7;      // Ctrl-G
constexpr int backspace = 8;
constexpr int killToEnd = 11;  // Ctrl-K
constexpr int enter = 13;
constexpr int nextClass = 14;      // Ctrl-N
constexpr int japaneseMode = 15;   // Ctrl-O, in the default key map
constexpr int previousClass = 16;  // Ctrl-P
constexpr int escape = 27;
constexpr int del = 0x7F;
constexpr int up = CANNA_KEY_Up;
constexpr int left = CANNA_KEY_Left;
constexpr int right = CANNA_KEY_Right;
constexpr int down = CANNA_KEY_Down;
constexpr int insert = CANNA_KEY_Insert;
constexpr int pageDown = CANNA_KEY_PageDown;
constexpr int pageUp = CANNA_KEY_PageUp;
constexpr int home = CANNA_KEY_Home;
constexpr int end = CANNA_KEY_End;
constexpr int ctrlUp = CANNA_KEY_Cntrl_Up;
constexpr int ctrlLeft = CANNA_KEY_Cntrl_Left;
constexpr int ctrlRight = CANNA_KEY_Cntrl_Right;
constexpr int ctrlDown = CANNA_KEY_Cntrl_Down;
constexpr int f1 = CANNA_KEY_F1;
constexpr int f2 = CANNA_KEY_F2;
constexpr int f3 = CANNA_KEY_F3;
constexpr int f4 = CANNA_KEY_F4;
constexpr int f5 = CANNA_KEY_F5;
constexpr int f6 = CANNA_KEY_F6;
constexpr int f7 = CANNA_KEY_F7;
constexpr int f8 = CANNA_KEY_F8;
constexpr int f9 = CANNA_KEY_F9;
constexpr int f10 = CANNA_KEY_F10;
// Key 511 in committed text.
constexpr int undefined = CANNA_KEY_Undefine;
// Not a key: asks the uim adapter for the status as it stands (its guide line paged again
// at the width it was told last), without touching the engine. Canna never gets it.
constexpr int guideRefresh = -2;

}  // namespace libraryCode
