#pragma once

#include <deque>
#include <string>
#include <vector>

#include "conversion/canna_input.h"
#include "conversion/conversion_engine.h"
#include "sjis_utf8.h"
#include "tests/support/pty_emulator.h"

struct OutOfKeys {};

// Constructed before an editor, so that its construction runs no start-up.
struct StartupSkipped {
    StartupSkipped() { conversionEngine().skipStartup(); }
};

// A CannaInput whose keys are scripted and whose output is recorded: the line's bytes
// and backspaces (as '\b') in order, into a terminal emulator as well, and every status
// line shown.
class RecordingCanna : public CannaInput {
  public:
    // The preedit covers the line, as the original display did, unless a test makes it push.
    RecordingCanna() : CannaInput(80, 25) {
        setPreeditStyle(PreeditStyle::overwrite);
        setLine("", 0);
    }
    ~RecordingCanna() override;

    void putchr(int c) override;
    void backspace(int n) override;
    void statusPrintf(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    void statusClear() override;
    KeyCode rawGetkey() override;
    // Recorded as a letter in `marked`, at the place in output where it falls: u, r, or n
    // for none.
    void markText(TextMark mark) override;
    bool rawKeyWaiting() override { return typedAhead && !keys.empty(); }

    // Puts a line (Shift_JIS) into the edit buffer and on the screen, cursor at pos.
    void setLine(const std::string& sjis, int cursor);
    int preedit() const { return preeditWidth; }
    int cursor() const { return pos; }
    // The session's conversion state, for a test to look at or set up, or to start again
    // between the cases of a table.
    ConversionState& session() { return conversion; }

    std::deque<KeyCode> keys;
    bool typedAhead = false;  // the keys wait all at once, as in a paste
    std::string output;
    std::string marked;                    // output with the marks in it, as <u>, <r>, <n>
    std::vector<std::string> status;       // "<clear>" for statusClear
    std::vector<size_t> statusAt;          // the size of output when each status was shown
    std::vector<std::string> rowAtStatus;  // the line's row when each status was shown
    PtyEmulator screen{25, 80};

  private:
    void show(unsigned char byte);  // a lead byte waits for its trail byte
    void showBackspaces(int n);

    int pendingLead = -1;
    std::string text;
    std::vector<unsigned char> classes;
};

constexpr const char* statusCleared = "<clear>";
