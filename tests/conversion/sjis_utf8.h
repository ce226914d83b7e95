#pragma once

#include <string>

struct VTerm;
struct VTermScreen;

// A terminal emulator that shows what the editor writes, one Shift_JIS byte a column.
class VtermScreen {
  public:
    VtermScreen(int rows = 25, int columns = 80);
    ~VtermScreen();
    VtermScreen(const VtermScreen&) = delete;
    VtermScreen& operator=(const VtermScreen&) = delete;

    void putSjis(unsigned char byte);  // a lead byte waits for its trail byte
    void backspace(int n);
    std::string row(int index) const;  // UTF-8, trailing blanks removed
    int cursorColumn() const;

  private:
    void feed(const std::string& utf8);
    VTerm* term;
    VTermScreen* screen;
    int pendingLead = -1;
};

// Shift_JIS (code page 932) to UTF-8, for expectations written in readable text.
std::string sjisToUtf8(const std::string& sjis);
