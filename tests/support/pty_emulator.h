#pragma once

#include <vterm.h>

#include <cstdint>
#include <stdexcept>
#include <string>

// A UTF-8 terminal emulator (libvterm) behind a pseudo-terminal's output processing: what
// a program writes reaches it with each line feed turned into CR LF, as on a real tty.
// The tests' one wrapper of libvterm (virtual_screen.h feeds it one-column stand-ins of the
// editor's bytes).
class PtyEmulator {
  public:
    PtyEmulator(int rows, int columns)
        : rows(rows), columns(columns), vt(vterm_new(rows, columns)) {
        if (vt == nullptr) throw std::runtime_error("vterm_new failed");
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

    // The row as UTF-8, a double-width character once; empty cells are spaces.
    std::string rowText(int row) const {
        std::string text;
        for (int c = 0; c < columns; ++c) {
            const VTermScreenCell cell = this->cell(row, c);
            const uint32_t ch = cell.chars[0];
            if (ch == 0) {
                text += ' ';
                continue;
            }
            if (ch < 0x80) {
                text += static_cast<char>(ch);
            } else if (ch < 0x800) {
                text += static_cast<char>(0xC0 | (ch >> 6));
                text += static_cast<char>(0x80 | (ch & 0x3F));
            } else {
                text += static_cast<char>(0xE0 | (ch >> 12));
                text += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
                text += static_cast<char>(0x80 | (ch & 0x3F));
            }
            c += cell.width - 1;
        }
        return text;
    }

    // The same without the blanks at its end.
    std::string row(int index) const {
        std::string text = rowText(index);
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }
    int cursorColumn() const { return cursor().col; }
    // Whether text written now is drawn underlined, reversed.
    bool penOn(VTermAttr attribute) const {
        VTermValue value;
        vterm_state_get_penattr(vterm_obtain_state(vt), attribute, &value);
        return value.boolean != 0 || (attribute == VTERM_ATTR_UNDERLINE && value.number != 0);
    }

    // A new size, as xterm takes it: rows are cut or kept, never rewrapped.
    void resize(int newRows, int newColumns) {
        rows = newRows;
        columns = newColumns;
        vterm_set_size(vt, rows, columns);
    }

    int rows, columns;

  private:
    VTerm* vt;
};
