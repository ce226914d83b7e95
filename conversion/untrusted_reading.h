#pragma once

// Readings the installed Canna client library cannot be trusted with: handed certain
// keys while its reading is in one of these states, it writes outside its own buffers
// or drops the reading (seen under memcheck in a process that calls nothing but the
// library). A key that would reach such a state's faulting path commits the reading as
// it stands instead, and is then handled as if typed next.
enum class ReadingRisk {
    none,
    // Romaji that did not become kana, kept as ASCII letters: converting the reading,
    // moving through it or changing its character class faults; typing, deleting,
    // committing, cancelling and Esc do no harm.
    strayRomaji,
    // The character-class mode (字種): a move that takes the cursor out of the changed
    // text into a converted segment leaves the library in a state where the next
    // character typed faults. Class changes (F6 to F10 among them), characters, Space,
    // Backspace, Enter, Esc and cancelling do no harm.
    classMode,
    // A converted segment (the converting and the list modes): Ctrl-K and Ctrl-D, which
    // cut the segments off at the cursor, leave the library reading freed memory when the
    // next character is typed. Every other key does no harm.
    converted,
};

// Whether an echo (EUC-JP, with the cursor and the current segment as the library
// reports them) holds stray romaji: any ASCII letter, except the run of romaji being
// typed at the end of a reading whose cursor stands there.
bool holdsStrayRomaji(const unsigned char* echo, int length, int cursor, int segmentLength);

// The number of the mode the library is in (<canna/mfdef.h>), as it reports it.
using ModeControl = int (*)(int context, int request, char* argument);
int queryModeNumber(ModeControl control);

// The risk of a reading in that mode, whose echo holds stray romaji or not. The class
// mode is known by its number, not by its echo: the letters it makes are no stray romaji.
ReadingRisk readingRiskFor(int modeNumber, bool strayRomaji);

// Whether a library code may still reach a reading at that risk.
bool reachesReading(ReadingRisk risk, int code);
