#pragma once

#include <map>
#include <string>

#include "platform/terminal/output_encoder.h"

namespace platform {

// Turns the editor's output operations into terminal bytes while following the cursor,
// so that a backspace run lands where the editor expects even across the start of a
// row (which most terminals do not cross on a backspace byte) and across the blank a
// double-width character leaves when it does not fit at the end of a row.
class ScreenWriter {
  public:
    explicit ScreenWriter(const OutputEncoder& encoder) : encoder(encoder) {}

    // Takes over the width and the cursor another writer followed.
    void copyPlaceFrom(const ScreenWriter& other) {
        columns = other.columns;
        position = other.position;
        saved = other.saved;
        gaps = other.gaps;
    }
    void setColumns(int count) { columns = count < 2 ? 2 : count; }
    // The 0-based column the next output starts at; forgets earlier rows.
    void startAt(int column);

    void text(unsigned char byte, std::string& out);  // one Shift_JIS byte of the line
    void endText(std::string& out);  // a lead byte left without its trail: a placeholder
    void backspaces(int count, std::string& out);
    void lineFeed(std::string& out);
    void sequence(const char* bytes, std::size_t length, std::string& out);
    void callerText(const char* bytes, std::size_t length, std::string& out);

    int row() const { return position.row; }
    int column() const { return position.column; }  // == columns: wrap pending

  private:
    struct Position {
        int row = 0;            // relative to the row the tracking started on
        int column = 0;         // 0-based; columns while a wrap is pending
        bool absolute = false;  // after a cursor-to-row sequence: rows are screen rows
    };

    void glyph(const unsigned char* sjis, int length, bool controlsPass, std::string& out);
    void advance(int width);
    void moveTo(const Position& target, std::string& out);
    void control(unsigned char byte);
    std::size_t escapeSequence(const char* bytes, std::size_t length);  // its length
    void applyCsi(int final, const int* params, int count);
    bool gapAt(int row) const;

    const OutputEncoder& encoder;
    int columns = 80;
    Position position;
    Position saved;
    std::map<int, bool> gaps;  // rows whose last column a double-width character skipped
    int pendingLead = -1;
};

}  // namespace platform
