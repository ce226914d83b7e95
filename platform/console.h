#pragma once

#include <cstddef>
#include <cstdio>
#include <exception>
#include <functional>
#include <string>

#include "common/key_code.h"
#include "terminal_model/text_mark.h"

// The console as the editor sees it on this platform: an output stream for its Shift_JIS
// text, a keyboard that delivers key bytes as the PC keyboard did, and one terminal
// session around each line read.
namespace platform {

// Standard output as the editor writes it: the line's Shift_JIS text, backspaces, line
// feeds and the editor's own escape sequences, each through its own entry point so that
// the terminal gets text in its codeset while control sequences pass untouched.
//
// Output is kept as a list of these operations and translated at the real write: every
// Shift_JIS byte of text stays one screen column (a character the terminal draws
// narrower is padded with a space, one it cannot show becomes placeholders "?" of the
// same width, control bytes in text are shown as "?"), and backspace runs become cursor
// movements that also cross the start of a row.
class ConsoleStream {
  public:
    virtual ~ConsoleStream() = default;
    virtual void putText(int byte) = 0;             // one Shift_JIS byte of text: one column
    virtual void putBackspaces(int n) = 0;          // n columns left; nothing for n <= 0
    virtual void putLineFeed() = 0;                 // a new row; flushes when line buffered
    virtual void putSequence(const char* seq) = 0;  // the editor's own escape sequence
    virtual void writeText(const char* text) = 0;   // a caller's text, such as the prompt:
                                                    // translated, control bytes and escape
                                                    // sequences (colours) passed through
    // The status row's way there and back, and the marks of text, each an operation of its
    // own, so that output sending only changes follows them instead of forgetting what the
    // screen shows; here the sequences they are.
    virtual void saveCursor() { putSequence("\33[s"); }
    virtual void cursorToRow(int row) {  // the start of the 1-based screen row
        char sequence[24];
        std::snprintf(sequence, sizeof sequence, "\33[%dH", row);
        putSequence(sequence);
    }
    virtual void eraseToRowEnd() { putSequence("\33[K"); }
    virtual void restoreCursor() { putSequence("\33[u"); }
    // From the mark text is drawn with now to another.
    virtual void markText(TextMark from, TextMark to) { putSequence(markSequence(from, to)); }
    // Clears the screen; what follows starts at its top left corner as a new line would.
    virtual void clearScreen() { putSequence("\33[H\33[2J"); }
    // After a resize: puts the cursor where the line starts on the screen now and erases
    // from there to the end of the screen, so that the line can be drawn again there as a
    // new one. False, and nothing written, when the terminal did not say where its cursor
    // went.
    virtual bool moveToLineStart() { return false; }
    // A line taller than the screen shows the rows around the cursor: true when the cursor
    // has left the screen's rows (output outside them is not sent). The line is then drawn
    // again whole from its start after startWindow(), which erases the screen; only the
    // rows around the cursor are shown.
    virtual bool cursorOffScreen() { return false; }
    virtual void startWindow() {}
    // Whether the screen shows only some rows of a line taller than it.
    virtual bool showsWindow() { return false; }
    // While a status row is shown on the screen's bottom row, a line taller than the screen
    // is shown on the rows above it.
    virtual void reserveBottomRow(bool) {}
    // Whether the line's lowest row is the screen's bottom row, on a line that fits the
    // screen: a status row there would cover it.
    virtual bool lineOnBottomRow() { return false; }
    // Everything written so far reaches the terminal before the program next waits for a
    // key, and at the end of the session at the latest. While input is already waiting
    // (a paste), the write may be put off so that many keys share one write.
    virtual void flush() = 0;
    // Writes out what is buffered at once, even while input waits (a flush would put it
    // off): a listing of many rows goes out in pieces instead of being kept whole.
    virtual void writeNow() { flush(); }
    // Writes out whenever this many bytes are buffered (5120 from the conversion
    // start-up); also makes a line feed flush.
    virtual void setLineBuffered(std::size_t size) = 0;
    // Output that belongs together, such as a listing of many rows, goes out in one write:
    // from hold to release nothing is written, neither at a flush nor at a full buffer,
    // and release writes what was held back (a flush asked for meanwhile) or leaves it to
    // the next flush. Holds nest.
    virtual void holdWrites() {}
    virtual void releaseWrites() {}
};

// Holds the stream's writes for a scope.
class WritesHeld {
  public:
    explicit WritesHeld(ConsoleStream& stream) : held(stream) { held.holdWrites(); }
    ~WritesHeld() { held.releaseWrites(); }
    WritesHeld(const WritesHeld&) = delete;
    WritesHeld& operator=(const WritesHeld&) = delete;

  private:
    ConsoleStream& held;
};

// The console the editor classes reach: standardOutput() and keyboard() (below) are the
// one seam between them and the terminal. They are plain functions, defined by the
// terminal library; a test or fuzz target that does not link it defines them itself
// (tests/console/recording_console.cpp, fuzz/conversion_fuzz.cpp) and so puts a
// recording stream and a scripted keyboard under the unchanged editor.
ConsoleStream& standardOutput();

// Sends standard output to another descriptor (tests: a pipe or a pseudo-terminal);
// -1 returns to descriptor 1.
void attachOutput(int fd);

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

// The keyboard as the PC keyboard delivered it, one byte per call:
// - a key without a character: 0, then its PC scan code on the next call;
// - a double-byte character: its Shift_JIS lead byte, then its trail byte;
// - anything else: the byte itself (Enter 13, Ctrl-J 10, Esc 27, Ctrl-C 3; the
//   terminal's erase character, usually 0x7F, as 8).
// Terminal escape sequences are decoded here; a lone Esc is told from the start of a
// sequence by a wait of QUORLINE_ESC_DELAY milliseconds (default 50).
class Keyboard {
  public:
    virtual ~Keyboard() = default;
    // Blocks until a byte is there. Brings deferred output to the screen before it
    // blocks. Throws InputEnded at end of input or on a read error, InputInterrupted
    // when an outside signal arrives during a session while it waits.
    virtual int readByte() = 0;
    // The whole key that readByte would hand out in one, two bytes: a KeyCode. Not to be
    // mixed with readByte in the middle of a key.
    virtual KeyCode readKey() = 0;
    // After pastedTextKey: the pasted text (Shift_JIS) up to its end or its first line
    // end, which it does not hold; true when a line end ended it. What follows a line end
    // comes with the next pastedTextKey, also in the next line.
    virtual bool takePaste(std::string& text) {
        text.clear();
        return false;
    }
    // Wipes what it still holds of the keys already handed out (a secret's), in its read
    // buffers; what waits to be handed out stays.
    virtual void forgetKeysTaken() {}
    // True while bytes of keys already read wait to be handed out.
    virtual bool hasPendingInput() const = 0;
    // True when readKey has a whole key at once, from input already read: it neither
    // waits nor reads.
    virtual bool keyReady() = 0;
    // Reads from another descriptor (tests: a pipe or a pseudo-terminal); -1 returns
    // to descriptor 0. Bytes buffered from the old one are dropped.
    virtual void attach(int fd) = 0;
};

Keyboard& keyboard();

// One per line read (one per quorline call). While it lives:
// - a terminal on standard input is in raw mode (no echo, not canonical, no CR/LF
//   translation, no flow control; output processing kept);
// - the terminal's intr, quit and susp keys send their signals, as for any program;
// - SIGTERM, SIGINT, SIGHUP and SIGQUIT only get recorded (unless they were ignored),
//   and a wait for a key then throws InputInterrupted; SIGWINCH updates the size and
//   calls the resize handler from within the wait (never from the signal handler);
// - output is tracked from the start column the terminal reported (ESC[6n, answered
//   within 100 ms, else column 1 is assumed; a late answer is swallowed).
// Destruction (also during unwinding) writes the output out, restores the terminal
// modes and the previous signal handlers, and raises again any recorded signal that
// was not thrown as InputInterrupted. Process exit restores the terminal as well.
class TerminalSession {
  public:
    // cursorRow: the 1-based screen row the cursor is on after the resize, as the
    // terminal says; 0 when it does not.
    using ResizeHandler = std::function<void(int columns, int rows, int cursorRow)>;

    TerminalSession();
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    int columns() const;      // 80 when unknown
    int rows() const;         // 25 when unknown
    int startColumn() const;  // 0-based column the session's output started at
    // Called after a SIGWINCH with the new size and the cursor's row, while a key is
    // awaited; output it writes (a status line on the new bottom row) is flushed before
    // the wait goes on.
    void onResize(ResizeHandler handler);
    // Job control, from within a wait: before the process stops (the terminal's susp key,
    // SIGTSTP) suspend takes what must not stay on the screen (the status row); once it
    // runs again (fg, SIGCONT, also after a SIGSTOP) the terminal is raw again and resume
    // draws the line anew where the cursor is.
    void onJobControl(std::function<void()> suspend, std::function<void()> resume);
    // Called when a typed or pasted character cannot go into the line: it has no
    // Shift_JIS form, and no extra code to take (the caller takes Shift_JIS, or the codes
    // are all given out).
    void onRefusedCharacter(std::function<void()> handler);
};

// How a line is read. keys: a terminal that the editor draws on, key by key, in raw mode.
// data: input that is not a terminal; its lines are data, read as they are, and nothing is
// written. plainTerminal: a terminal that cannot take escape sequences (TERM dumb or
// unset); the terminal's own line editing and echo read the line, which is then data.
enum class InputMode { keys, data, plainTerminal };
InputMode inputMode();

// One line of data input, in Shift_JIS (see DataTranscoder); throws InputEnded at the end
// of the input. prompt (Shift_JIS, or null): shown first on a plain terminal, in its
// codeset; never written for other data input.
std::string readDataLine(const char* prompt);
// The same line as its bytes stand, in the locale's codeset.
std::string readDataLineAsIs(const char* prompt);

// While it lives, a plain terminal on standard input does not echo what is typed (its own
// line editing goes on), for a secret read as data; when it ends, the modes are as they
// were and a line feed stands for the Enter that was not echoed. Nothing for other input.
class EchoHidden {
  public:
    EchoHidden();
    ~EchoHidden();
    EchoHidden(const EchoHidden&) = delete;
    EchoHidden& operator=(const EchoHidden&) = delete;

  private:
    bool hidden = false;
    unsigned saved = 0;  // the local modes found
};

// For the entry function after an InputInterrupted: puts back the disposition the
// signal had before the session (if a session still runs) and raises it, so that the
// host's own handling runs (Regina's HALT) or, with no handler, the default action.
void raiseAgain(int sig);

}  // namespace platform
