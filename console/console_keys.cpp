// The console editor's keys beyond the default table. Add a row for each new key.
#include <iterator>

#include "common/key_names.h"
#include "console/extra_keys.h"
#include "console/tty_canna_input.h"

void TtyCannaInputR::bindConsoleKeys() {
    // Local: the editor is built when the library is loaded, which may come before the
    // initialisation of the library's other static objects.
    static const ExtraBinding consoleKeys[] = {
        {extendedKey(0x30), &LineInput::backwardWord},           // Alt-B
        {extendedKey(0x21), &LineInput::forwardWord},            // Alt-F
        {extendedKey(0x73), &LineInput::backwardWord},           // Ctrl-Left
        {extendedKey(0x74), &LineInput::forwardWord},            // Ctrl-Right
        {11, &LineInput::killTextToEnd},                         // Ctrl-K
        {21, &LineInput::killTextToStart},                       // Ctrl-U
        {23, &LineInput::killBlankWordBefore},                   // Ctrl-W
        {extendedKey(0x0E), &LineInput::killWordBefore},         // Alt-Backspace
        {extendedKey(0x20), &LineInput::killWordAfter},          // Alt-D
        {extendedKey(0x15), &LineInput::yankRotate},             // Alt-Y
        {20, &LineInput::transposeChars},                        // Ctrl-T
        {31, &LineInput::undoEdit},                              // Ctrl-_
        {24, &LineInput::ctrlXPrefix},                           // Ctrl-X, then Ctrl-U: undo
        {12, bindingOf(&TtyCannaInput0::redrawScreen)},          // Ctrl-L
        {9, bindingOf(&TtyCannaInput0::completeOrList)},         // Tab
        {18, bindingOf(&TtyCannaInput0::searchBackward)},        // Ctrl-R
        {19, bindingOf(&TtyCannaInput0::searchForward)},         // Ctrl-S
        {extendedKey(0x49), &LineInput::previousMatchingEntry},  // PgUp
        {extendedKey(0x51), &LineInput::nextMatchingEntry},      // PgDn
        {extendedKey(0x19), &LineInput::previousMatchingEntry},  // Alt-P
        {extendedKey(0x31), &LineInput::nextMatchingEntry},      // Alt-N
        {key::ctrlV, &LineInput::quotedInsert},
        {key::altU, &LineInput::upcaseWord},
        {key::altL, &LineInput::downcaseWord},
        {key::altC, &LineInput::capitalizeWord},
        {key::altT, &LineInput::transposeWords},
        {key::ctrlRightBracket, &LineInput::characterSearch},
        {key::altCtrlRightBracket, &LineInput::characterSearchBackward},
        {key::altDot, &LineInput::yankLastArg},
        {key::altLess, &LineInput::beginningOfHistory},
        {key::altGreater, &LineInput::endOfHistory},
        {key::ctrlAt, &LineInput::setMark},
        {key::altR, &LineInput::revertLine},
        {key::altMinus, &LineInput::digitArgument},
        {key::altDigit(0), &LineInput::digitArgument},
        {key::altDigit(1), &LineInput::digitArgument},
        {key::altDigit(2), &LineInput::digitArgument},
        {key::altDigit(3), &LineInput::digitArgument},
        {key::altDigit(4), &LineInput::digitArgument},
        {key::altDigit(5), &LineInput::digitArgument},
        {key::altDigit(6), &LineInput::digitArgument},
        {key::altDigit(7), &LineInput::digitArgument},
        {key::altDigit(8), &LineInput::digitArgument},
        {key::altDigit(9), &LineInput::digitArgument},
    };
    bindExtraKeys(*this, consoleKeys, static_cast<int>(std::size(consoleKeys)));
}
