#pragma once

#include <string>

// Shift_JIS (code page 932) to UTF-8, for the terminal emulator and for expectations
// written in readable text.
std::string sjisToUtf8(const std::string& sjis);
