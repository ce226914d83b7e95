#pragma once

// How the last line read in this process ended, for quorlineEnd: a program can tell Esc
// from an empty Enter, and a signal or the end of the input from both.
enum class LineEnding { none, enter, escape, endOfInput, halt };

void noteLineEnding(LineEnding ending);
LineEnding lastLineEnding();
// ENTER, ESC, EOF, HALT, or the empty string before any line (or after a call that read
// none).
const char* lineEndingName(LineEnding ending);
