#pragma once

#include <cstddef>
#include <exception>

namespace platform {

// Standard output as the editor writes it: the line's Shift_JIS text, backspaces, line
// feeds and the editor's own escape sequences, each through its own entry point so that
// the terminal gets text in its codeset while control sequences pass untouched.
class ConsoleStream {
public:
    virtual ~ConsoleStream() = default;
    virtual void putText(int byte) = 0;            // one Shift_JIS byte of text: one column
    virtual void putBackspaces(int n) = 0;         // n columns left; nothing for n <= 0
    virtual void putLineFeed() = 0;                // a new row; flushes when line buffered
    virtual void putSequence(const char* seq) = 0; // the editor's own escape sequence
    virtual void writeText(const char* text) = 0;  // a caller's text, such as the prompt
    virtual void flush() = 0;
    virtual void setLineBuffered(std::size_t size) = 0;
};

ConsoleStream& standardOutput();

// End of input or a read error on the keyboard.
struct InputEnded : std::exception {
    const char* what() const noexcept override { return "end of input"; }
};

// A signal from outside (TERM, INT, HUP, QUIT) arrived while a key was awaited.
struct InputInterrupted : std::exception {
    explicit InputInterrupted(int number) : signal(number) {}
    const char* what() const noexcept override { return "interrupted"; }
    int signal;
};

}  // namespace platform
