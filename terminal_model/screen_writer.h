#pragma once

#include <set>
#include <string>
#include <vector>

#include "terminal_model/output_encoder.h"
#include "terminal_model/screen_sink.h"

namespace platform {

// Turns the editor's output operations into terminal bytes while following the cursor,
// so that a backspace run lands where the editor expects even across the start of a
// row (which most terminals do not cross on a backspace byte) and across the blank a
// double-width character leaves when it does not fit at the end of a row. What it writes
// goes to a sink, piece by piece, with the place each piece lands.
class ScreenWriter {
  public:
    ScreenWriter(const OutputEncoder& encoder, ScreenSink& sink) : encoder(encoder), sink(sink) {}

    // Takes over the width and the cursor another writer followed.
    void copyPlaceFrom(const ScreenWriter& other) {
        columns = other.columns;
        position = other.position;
        saved = other.saved;
        gaps = other.gaps;
        wideStarts = other.wideStarts;
        rowEnd = other.rowEnd;
        extent = other.extent;
        screenRows = other.screenRows;
        topRow = other.topRow;
        windowed = other.windowed;
        away = other.away;
        bottomReserved = other.bottomReserved;
    }
    void setColumns(int count) { columns = count < 2 ? 2 : count; }
    // The terminal is now this wide and says its cursor is in this 0-based column. When
    // that is where rewrapping the line's rows to the new width puts it (as tmux, GNU
    // screen, VTE and most terminals do, each its own way with a column a double-width
    // character skipped), the cursor is followed in the new rows; true if so. Otherwise
    // (a terminal that cuts rows) the rows are kept as they were.
    bool rewrap(int count, int reportedColumn);
    int columnCount() const { return columns; }
    // Where the line's first cell is after a change of width, as rows above the cursor's
    // row and a column: in the rows rewrap() followed, or (rewrapped false) in rows the
    // terminal kept as they were, cut or not.
    struct LineStart {
        int rowsAbove;
        int column;
    };
    LineStart lineStart(bool rewrapped) const;
    // Sends bytes that put the cursor where the line is to be drawn again and erase from
    // there, then follows the output from that 0-based column as a new line.
    void restartLine(std::string_view moveAndErase, int column);
    // The 0-based column the next output starts at; forgets earlier rows.
    void startAt(int column);
    // The screen has this many rows and the line starts on this 0-based one; 0 rows: not
    // known, nothing is kept off the screen.
    void setScreenRows(int rows, int startRow);
    // The screen's bottom row is kept for a status row (on a screen of three rows or more):
    // a line taller than the screen shows its rows above it.
    void reserveBottomRow(bool reserved) { bottomReserved = reserved; }
    // While a line that fits the screen has its lowest cells on the bottom row (which the
    // status row then covers): the line is to be moved up a row.
    bool lineOnBottomRow() const {
        if (screenRows <= 2 || windowed || position.absolute || extent <= 0) return false;
        return (extent - 1) / columns - topRow >= screenRows - 1;
    }

    // A line taller than the screen: once its first row has scrolled away, glyphs and
    // moves outside the screen's rows are not sent (the terminal would clamp the moves and
    // scroll on the glyphs), and the cursor comes back into them with an absolute move.
    // True while the cursor stands outside them, where the line is to be drawn again.
    bool cursorOffScreen() const { return windowed && !onScreen(position.row); }
    bool showsWindow() const { return windowed; }
    // Whether output of this many more columns may make the line taller than the screen
    // (a line that fits is never kept off it).
    bool mayLeaveScreen(std::size_t pending) const {
        if (screenRows <= 0 || position.absolute) return false;
        const long reach = cellOf(position) + 2 * static_cast<long>(pending);  // 2: gaps
        return windowed || reach >= static_cast<long>(lineRows()) * columns;
    }
    // Erases the screen and follows the output as the line drawn again from its start, the
    // screen now showing the rows around the cursor: those from its row down, or up to it
    // when it was below the screen (at a row's end, both rows the line drawn again may
    // leave it on).
    void startWindow();
    // Before the output is written out: a cursor on the screen's rows that output not sent
    // left the terminal's behind is moved there; one at the end of a row is shown at the
    // next row's start, where the character it stands before is, or the line's end.
    void catchUp();

    void text(unsigned char byte);  // one Shift_JIS byte of the line
    void text(const char* bytes, std::size_t length);
    void endText();  // a lead byte left without its trail: a placeholder
    void backspaces(int count);
    void lineFeed();
    // Clears the screen and follows the cursor from its top left corner, as a new line.
    void clearScreen();
    void sequence(const char* bytes, std::size_t length);
    void callerText(const char* bytes, std::size_t length);
    // The text written since the last backspaces ends here (see screen_writer.cpp).
    void endRun();

    // The status row's way there and back as operations: the cursor saved, the start of a
    // 1-based screen row, blanks to the end of that row, the saved place again. While the
    // screen's rows are known the row is followed as one of the line's rows, so that a
    // sink sending only changes keeps its picture; what is written there is no part of
    // the line. Otherwise the cursor is followed by screen rows until it is back.
    void saveCursor();
    void rowStart(int row);
    void eraseToRowEnd();
    void restoreCursor();
    // The glyphs after this are drawn with the mark to, where they were with from.
    void mark(TextMark from, TextMark to);

    // Rows from the cursor's down to the last one the line's cells reach, no further than
    // the screen's bottom; 0 while the cursor is placed by screen rows, -1 when it stands at
    // the start of the row after the line's last.
    int rowsBelowCursor() const;

    int row() const { return position.row; }
    int column() const { return position.column; }  // == columns: wrap pending
    // The cursor's 0-based row on the screen, while the screen's rows are known.
    int screenRow() const { return position.row - topRow; }

    const ScreenPosition& place() const { return position; }

  private:
    using Position = ScreenPosition;

    void forgetLayoutFrom(const Position& at);
    void glyph(const unsigned char* sjis, int length, bool callers);
    void put(std::string_view bytes, int width, bool callers);
    void placeholder();
    Position advance(int width);  // where a glyph of this width starts
    void moveTo(const Position& target);
    void control(unsigned char byte);
    std::size_t escapeSequence(const char* bytes, std::size_t length);  // its length
    void applyCsi(int final, const int* params, int count);
    bool gapAt(int row) const { return gaps.count(row) != 0; }
    bool atRowEnd() const;
    bool belowLineEnd() const;
    int cellOf(const Position& p) const { return p.row * columns + p.column; }
    void noteCells(const Position& at, std::string_view bytes);
    void noteWidth(int cell, int width);
    std::size_t belowScreen(const char* bytes, std::size_t length);
    std::size_t asciiRun(const char* bytes, std::size_t length);
    void noteNarrowRun(int start, const char* bytes, std::size_t count);
    Position reflowed(int oldColumns, bool keepSkipped) const;
    // The rows the line is shown on: the screen's, but for a status row kept at the bottom.
    int lineRows() const { return screenRows - (bottomReserved && screenRows > 2 ? 1 : 0); }
    bool onScreen(int lineRow) const { return lineRow >= topRow && lineRow < topRow + lineRows(); }
    bool reach(const Position& at);
    void moveBack(const Position& target);

    const OutputEncoder& encoder;
    ScreenSink& sink;
    std::string scratch;    // a glyph's bytes
    std::string moveBytes;  // a cursor movement's
    int columns = 80;
    Position position;
    Position saved;
    std::set<int> gaps;  // rows whose last column a double-width character skipped
    // The cells (counted from the start of the first row) where a double-width glyph
    // starts, for the rows a terminal rewraps on a resize.
    std::vector<bool> wideStarts;
    int pendingLead = -1;
    int startColumn = 0;  // where the line began in its first row
    // Cells counted from the start of the first row, in the line's rows: where the cells
    // written end, where the run of blanks written last begins, and how many cells the
    // layout moved left since the last backspaces (a skipped column that text now fills),
    // so that what the old layout drew further right can be blanked.
    int extent = 0;
    int blankStart = -1;
    int shiftedLeft = 0;
    // The screen's rows (0: not known), the line's row on its top row, whether the line's
    // first row has scrolled away, and whether the terminal's cursor was left behind by
    // output not sent.
    int screenRows = 0;
    int topRow = 0;
    bool windowed = false;
    bool away = false;
    bool bottomReserved = false;  // a status row is kept on the screen's bottom row
    // The glyph that ends a row last written to its end (row -1: none known), so that the
    // cursor can be brought back after it, a wrap pending, by writing it again.
    struct RowEnd {
        int row = -1;
        int width = 1;
        bool callers = false;
        std::string bytes;
    } rowEnd;
    // Between saveCursor and restoreCursor, followed in the line's rows: the save was not
    // sent as bytes, and the row reached is not the line's.
    bool asideSaved = false;
    bool aside = false;
    // The mark now, and the one the terminal saved with the cursor (restored with it).
    TextMark markNow = TextMark::none;
    TextMark savedMark = TextMark::none;
};

}  // namespace platform
