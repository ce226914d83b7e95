#pragma once

#include "conversion/canna_input.h"

// Writes to the console: the line's bytes, backspaces and the status line.
class TtyCannaInput0 : public CannaInput {
  public:
    TtyCannaInput0(int columns, int rows);
    ~TtyCannaInput0() override;

    void putchr(int c) override;
    void backspace(int n) override;
    void statusPrintf(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    void statusClear() override;

    // The terminal now has this size, and the cursor is on this screen row (1-based; 0
    // when unknown): a status line that is shown moves to the new bottom row.
    void resizeScreen(int columns, int rows, int cursorRow);

  private:
    static constexpr int statusBufferSize = 512;  // formatted text and its zero

    void showStatus();

    // The Shift_JIS text last shown on the status line (statusWidth bytes), kept so a
    // resize can show it again.
    char shownStatus[statusBufferSize];
};

// Reads the keyboard and ends each line with a line feed.
class TtyCannaInputR : public TtyCannaInput0 {
  public:
    TtyCannaInputR(int columns, int rows);

    void onStart() override;
    void onEnd() override;
    KeyCode rawGetkey() override;

    // Bytes of the line readLine last returned (it may hold a zero byte).
    int lineLength() const { return len; }

  private:
    void bindConsoleKeys();
};

// Flushes standard output, then reads one key press.
KeyCode readKey();
