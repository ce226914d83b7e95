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
};

// Whether an echo (EUC-JP, with the cursor and the current segment as the library
// reports them) holds stray romaji: any ASCII letter, except the run of romaji being
// typed at the end of a reading whose cursor stands there.
bool holdsStrayRomaji(const unsigned char* echo, int length, int cursor, int segmentLength);

// Whether the library's reading is in its character-class mode, by the mode number it
// reports (the letters the mode makes are no stray romaji).
using ModeControl = int (*)(int context, int request, char* argument);
bool inClassMode(ModeControl control);

// Whether a library code may still reach a reading at that risk.
bool reachesReading(ReadingRisk risk, int code);
