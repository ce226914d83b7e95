#pragma once

// Screen columns of a character on a UTF-8 terminal, from our own table: the process
// locale (which the host may never set) plays no part.
namespace platform {

// 2 for East Asian wide and fullwidth characters; ambiguousWidth (1 or 2) for the
// East Asian ambiguous ones; 0 for combining marks and controls; 1 otherwise.
int characterWidth(char32_t codePoint, int ambiguousWidth);

// QUORLINE_AMBIGUOUS_WIDTH: 2 for terminals that draw ambiguous characters two columns
// wide, else 1.
int ambiguousWidthFromEnvironment();

}  // namespace platform
