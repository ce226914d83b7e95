#pragma once

// The conversion library keeps romaji that did not become kana as ASCII letters in its
// reading. Handed a key that converts such a reading, moves through it or changes its
// character class, the installed client library writes outside its own buffers (seen
// under memcheck in a process that calls nothing but the library); keys that type or
// delete do no harm. Such a reading is committed as it stands instead.

// Whether an echo (EUC-JP, with the cursor and the current segment as the library
// reports them) holds such letters: any ASCII letter, except the run of romaji being
// typed at the end of a reading whose cursor stands there.
bool holdsStrayRomaji(const unsigned char* echo, int length, int cursor, int segmentLength);

// Whether a library code may still reach a reading that holds stray romaji: a letter,
// which adds to it, or Backspace, which deletes from it.
bool reachesStrayRomaji(int code);
