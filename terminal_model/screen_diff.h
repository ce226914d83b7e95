#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "terminal_model/screen_sink.h"

namespace platform {

// Keeps two pictures of the line's rows: what the terminal shows, and what the writer's
// output so far would make of it. sync() sends only the cells that differ, with cursor
// movements, and leaves the cursor where the writer's output would: a paste or a long
// rest of line redrawn after every key costs the cells that changed, not every byte.
//
// What it cannot follow cell by cell (sequences, a caller's text, anything in screen-row
// coordinates) passes through in order, after the pictures are brought up to date; the
// pictures are then forgotten, so that the next changes are sent whole. Marks (underline,
// reverse), blanks to a row's end and the status row reached from the line are followed:
// each cell keeps its mark, and a row below the line's is reached by the move that named it.
//
// Two terminal behaviours are assumed, as libvterm, xterm, VTE and tmux have them: a
// double-width character that does not fit at the end of a row leaves the last column
// as it was; and a glyph written over one half of a double-width character leaves the
// other half in some fixed state of its own, which only the same write reproduces.
class ScreenDiff : public ScreenSink {
  public:
    void setColumns(int count);  // forgets the pictures
    // The screen has this many rows (0: not known): pictures are kept only for the rows
    // that can still be on it.
    void keepRows(int count) { kept = count > 0 ? count : 0; }

    void glyph(const ScreenPosition& at, std::string_view bytes, int width,
               const ScreenPosition& after) override;
    void glyphs(const ScreenPosition& at, std::string_view bytes,
                const ScreenPosition& after) override;
    void move(std::string_view bytes, const ScreenPosition& after) override;
    void raw(std::string_view bytes, const ScreenPosition& after) override;
    void restart(const ScreenPosition& at) override;
    void mark(std::string_view bytes, TextMark mark, const ScreenPosition& after) override;
    void markRestored(TextMark mark, bool sent) override;
    void rowStart(std::string_view bytes, const ScreenPosition& after) override;
    void eraseToRowEnd(std::string_view bytes, const ScreenPosition& at) override;

    // Puts into output() the bytes that bring the terminal to the writer's picture.
    void sync();
    std::string& output() { return out; }
    const std::string& output() const { return out; }

  private:
    struct Cell {
        // erased: blank as an erase leaves it, which a written blank (narrow) matches.
        enum Kind : std::uint8_t {
            unknown,
            narrow,
            wideLeft,
            wideRight,
            brokenLeft,
            brokenRight,
            erased
        };
        static constexpr std::size_t room = 6;
        std::uint8_t kind = unknown;
        std::uint8_t length = 0;
        TextMark mark = TextMark::none;
        char bytes[room] = {};  // the glyph; for the halves, the double-width one's

        std::string_view text() const { return std::string_view(bytes, length); }
        bool blank() const {
            return kind == erased || (kind == narrow && text() == " " && mark == TextMark::none);
        }
        bool operator==(const Cell& other) const {
            if (kind == erased || other.kind == erased) return blank() && other.blank();
            return kind == other.kind && mark == other.mark && text() == other.text();
        }
        bool operator!=(const Cell& other) const { return !(*this == other); }
    };
    struct Row {
        std::vector<Cell> shown;
        std::vector<Cell> target;
        bool lineTouched = false;  // the line's own output reached it (not only the status)
    };

    Row& row(int index);
    void put(std::vector<Cell>& cells, int column, std::string_view bytes, int width,
             TextMark mark);
    void setMark(TextMark mark);
    bool eraseTail(int rowIndex, int from);
    void syncRow(int index);
    void writeUnit(int rowIndex, int column);
    void writeWide(int rowIndex, int column, const Cell& half);
    void write(int rowIndex, int column, std::string_view bytes, int width, TextMark mark);
    void moveTo(int rowIndex, int column, bool forWrite);
    void moveWithin(int column);
    bool rewriteUpTo(int column);
    bool finishRow();
    void cursorToPlain();
    void forget();
    void dropScrolledRows();
    bool tracked(const ScreenPosition& p) const { return !p.absolute && p.row >= 0; }
    bool asideBeyond(int rowIndex) const;

    int columns = 80;
    std::vector<Row> rows;
    int kept = 0;     // rows whose pictures are kept, up from the lowest shown (0: all)
    int dropped = 0;  // the rows below this one have no pictures
    int firstDirty = 0;
    int lastDirty = -1;
    int deepest = 0;       // the lowest row the terminal has had the cursor on
    ScreenPosition real;   // where the terminal's cursor is
    ScreenPosition plain;  // where the writer's output would have put it
    // The terminal's mark. After a sequence of the caller's that may set marks it is not
    // known: the terminal draws as that sequence left it while the writer's mark is still
    // the one of then (rawMark).
    TextMark realMark = TextMark::none;
    bool realMarkKnown = true;
    TextMark rawMark = TextMark::none;
    TextMark plainMark = TextMark::none;  // the writer's output's
    // A row below those the line reached (the status row), and the move that reaches its
    // start: rows between are not the line's to make.
    int asideRow = -1;
    std::string asideMove;
    bool inAside = false;  // from that move to the restore
    std::string out;
};

}  // namespace platform
