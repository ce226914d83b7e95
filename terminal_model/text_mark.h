#pragma once

#include <cstdint>

namespace platform {

// How a column of text is drawn: plainly, underlined or reversed. Marks take no column.
enum class TextMark : std::uint8_t { none, underline, reverse };

// The sequence that starts a mark and ends any other (ECMA-48's SGR 4, 7, 24, 27).
constexpr const char* markSequence(TextMark mark) {
    return mark == TextMark::reverse     ? "\33[24;7m"
           : mark == TextMark::underline ? "\33[27;4m"
                                         : "\33[24;27m";
}

// The sequence from one mark to another: only what changes.
constexpr const char* markSequence(TextMark from, TextMark to) {
    constexpr const char* sequences[3][3] = {
        {"", "\33[4m", "\33[7m"},
        {"\33[24m", "", "\33[24;7m"},
        {"\33[27m", "\33[27;4m", ""},
    };
    return sequences[static_cast<int>(from)][static_cast<int>(to)];
}

}  // namespace platform
