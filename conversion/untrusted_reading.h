#pragma once

// Readings the installed Canna client library cannot be trusted with: handed certain
// keys while its reading is in one of these states, it writes outside its own buffers
// or drops the reading (seen under memcheck in a process that calls nothing but the
// library). A key that would reach such a state's faulting path commits the reading as
// it stands instead.
enum class ReadingRisk {
    none,
    // Romaji that did not become kana, kept as ASCII letters: converting the reading,
    // moving through it or changing its character class faults; typing and deleting
    // do no harm.
    strayRomaji,
    // The character-class mode (字種): a move that takes the cursor out of the changed
    // text into a converted segment leaves the library in a state where the next
    // character typed faults. Class changes, characters, Space, Backspace, Enter and
    // cancelling do no harm.
    classMode,
};

// Whether an echo (EUC-JP, with the cursor and the current segment as the library
// reports them) holds stray romaji: any ASCII letter, except the run of romaji being
// typed at the end of a reading whose cursor stands there.
bool holdsStrayRomaji(const unsigned char* echo, int length, int cursor, int segmentLength);

// Whether a mode text (EUC-JP, as the library reports it) is the character-class mode's.
bool isClassMode(const char* mode);

// Whether a library code may still reach a reading at that risk.
bool reachesReading(ReadingRisk risk, int code);
