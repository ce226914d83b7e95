/*
 * Turns keys into line bytes with one class for each byte, so both containers stay the same
 * length.
 */
#include "editor/inserted_text.h"

void InsertedText::addKey(KeyCode key) {
    ++keys;
    const int high = (key >> 8) & 0xFF;
    if (high == 1) return;  // a key without a character
    // High byte first: key 0x82A0 gives 0x82 as lead and 0xA0 as trail.
    if (high != 0) {
        bytes.push_back(static_cast<char>(high));
        byteClasses.push_back(leadByteChar);
        bytes.push_back(static_cast<char>(key & 0xFF));
        byteClasses.push_back(trailByteChar);
    } else {
        bytes.push_back(static_cast<char>(key & 0xFF));
        byteClasses.push_back(singleByteChar);
    }
}

void InsertedText::clear() {
    bytes.clear();
    byteClasses.clear();
    keys = 0;
}
