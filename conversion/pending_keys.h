#pragma once

#include "common/key_code.h"

// The queue of keys that a commit produced, ended by a zero (no key is 0): committed
// characters as their Shift_JIS KeyCodes, library key codes among them as the extended
// keys they stand for, and a typed key behind them.

// Fills the queue from count bytes of committed text (EUC-JP with library key codes among
// it) and writes the terminating zero; returns the position of the zero. Keys are cut from
// the converted bytes, so text that is not valid EUC-JP still gives keys the editor takes;
// a lead byte left without a partner at the end is dropped. A key that would not fit in
// size entries with the zero is not written.
int fillPendingKeys(KeyCode* queue, int size, const unsigned char* text, int count);

// Appends a key at position end and a zero behind it, when they fit; returns the new
// position of the zero.
int appendPendingKey(KeyCode* queue, int size, int end, KeyCode key);

// Takes the key at *index and moves *index past it; false when the queue is used up.
// Nothing past the terminating zero or past size is read.
bool takePendingKey(const KeyCode* queue, int size, int* index, KeyCode* key);
