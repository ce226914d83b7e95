#pragma once

// The conversion context of every call into the conversion library.
constexpr int conversionContext = 0;

// Sizes of the conversion front end's fixed buffers, terminating zeros included.
// Committed text, as given to the library. Its reading holds 255 characters at most,
// committed as at most three bytes each (a JIS X 0212 character) and the zero; a smaller
// buffer cuts the commit short, and what was cut is gone from the library too.
constexpr int resultBufferSize = 1024;
// One key at most for each committed byte, then a typed key and the terminating zero.
constexpr int pendingKeysSize = resultBufferSize + 2;
// The echo: Canna's longest reading, 255 characters of two bytes, fits whole.
constexpr int echoCopySize = 1024;
constexpr int modeCopySize = 20;
// The echo in Shift_JIS between two bars, and a blank over a covered trail byte.
constexpr int preeditBufferSize = echoCopySize + 3;
constexpr int guideCopySize = 512;

// The columns the library's guide line takes unless it is told otherwise (measured: Canna
// pads its candidate lists to 70).
constexpr int libraryGuideWidth = 70;
