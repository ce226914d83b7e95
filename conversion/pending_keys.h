#pragma once

#include "common/key_code.h"

// The queue of keys that a commit produced, encoded as bytes and ended by a zero:
// 0xFF and a scan code for an extended key, a Shift_JIS lead and trail byte for a
// double-byte character, any other byte for itself.
constexpr unsigned char queuedExtendedMark = 0xFF;

// Encodes count bytes of committed text (EUC-JP with library key codes among it) from
// the start of the queue and writes the terminating zero; returns the position of the
// zero. A key that would not fit in size bytes with the zero is not written.
int fillPendingKeys(unsigned char* queue, int size, const unsigned char* text, int count);

// Appends up to two bytes of a typed character at position end and a zero behind them,
// when they fit; returns the new position of the zero.
int appendPendingBytes(unsigned char* queue, int size, int end, const unsigned char* bytes,
                       int count);

// Takes the key at *index and moves *index past it; false when the queue is used up.
// Only whole keys are taken: nothing past the terminating zero or past size is read.
bool takePendingKey(const unsigned char* queue, int size, int* index, KeyCode* key);
