#pragma once

#include <vterm.h>

#include <string>

// A UTF-8 terminal emulator (libvterm) behind a pseudo-terminal's output processing: what
// a program writes reaches it with each line feed turned into CR LF, as on a real tty.
class PtyEmulator {
  public:
    PtyEmulator(int rows, int columns)
        : rows(rows), columns(columns), vt(vterm_new(rows, columns)) {
        vterm_set_utf8(vt, 1);
        vterm_screen_reset(vterm_obtain_screen(vt), 1);
    }
    ~PtyEmulator() { vterm_free(vt); }
    PtyEmulator(const PtyEmulator&) = delete;
    PtyEmulator& operator=(const PtyEmulator&) = delete;

    void write(const std::string& bytes) {
        std::string cooked;
        for (char c : bytes) {
            if (c == '\n') cooked += '\r';
            cooked += c;
        }
        if (!cooked.empty()) vterm_input_write(vt, cooked.data(), cooked.size());
    }
    VTermPos cursor() const {
        VTermPos pos;
        vterm_state_get_cursorpos(vterm_obtain_state(vt), &pos);
        return pos;
    }
    VTermScreenCell cell(int row, int column) const {
        VTermScreenCell c;
        vterm_screen_get_cell(vterm_obtain_screen(vt), VTermPos{row, column}, &c);
        return c;
    }

    const int rows, columns;

  private:
    VTerm* vt;
};
