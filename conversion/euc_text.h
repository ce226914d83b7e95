#pragma once

#include <cstddef>

// Bytes of the EUC-JP unit that starts with this byte: 1 for ASCII, 2 for a JIS X 0208
// character or a half-width katakana, 3 for a JIS X 0212 character.
int eucUnitLength(unsigned char first);

// Copies whole EUC-JP units of the first length bytes of src (fewer when a zero byte
// comes first) into dst, as many as fit in size bytes with the terminating zero, and
// returns the bytes copied. A text never gets cut inside a character.
int copyWholeEuc(char* dst, std::size_t size, const char* src, int length);

// Screen columns of the EUC-JP unit that starts with this byte: a half-width katakana
// takes one, like ASCII.
int eucUnitColumns(unsigned char first);

// The last boundary of whole EUC-JP units at or before offset in the first length bytes
// of text (offset taken within 0 to length).
int eucBoundaryAtOrBefore(const char* text, int length, int offset);
