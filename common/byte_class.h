#pragma once

// Class of each byte of the edit buffer; the text and its classes change together.
enum ByteClass : unsigned char {
    singleByteChar = 0,
    leadByteChar = 1,
    trailByteChar = 2,
};
