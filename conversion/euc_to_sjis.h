#pragma once

// Converts zero-terminated EUC-JP text to Shift_JIS, in place when dst == src, and
// returns the bytes written (also the text's width in columns). dst needs no more room
// than src, terminator included.
int eucToSjis(const char* src, char* dst);
