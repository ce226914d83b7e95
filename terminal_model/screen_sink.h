#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "terminal_model/text_mark.h"

namespace platform {

// A cursor place as the screen writer follows it.
struct ScreenPosition {
    int row = 0;            // relative to the row the tracking started on
    int column = 0;         // 0-based; the width while a wrap is pending
    bool absolute = false;  // after a cursor-to-row sequence: rows are screen rows
};

// Where the screen writer's output goes, told apart by what each piece does to the screen.
// Every call also gives the place the writer's cursor stands at afterwards.
class ScreenSink {
  public:
    virtual ~ScreenSink() = default;
    // One glyph, width 1 or 2, whose first column is at (after any wrap the terminal does).
    virtual void glyph(const ScreenPosition& at, std::string_view bytes, int width,
                       const ScreenPosition& after) = 0;
    // Glyphs of one byte and one column each, side by side on one row from at, the last no
    // further than the row's last column: each as glyph() would take it.
    virtual void glyphs(const ScreenPosition& at, std::string_view bytes,
                        const ScreenPosition& after) {
        ScreenPosition from = at;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            ScreenPosition next = from;
            ++next.column;
            glyph(from, bytes.substr(i, 1), 1, i + 1 == bytes.size() ? after : next);
            from = next;
        }
    }
    // A cursor movement; bytes is how the writer would send it.
    virtual void move(std::string_view bytes, const ScreenPosition& after) = 0;
    // Bytes whose effect on the screen is not followed cell by cell: sequences, controls,
    // a caller's text, anything in screen-row coordinates.
    virtual void raw(std::string_view bytes, const ScreenPosition& after) = 0;
    // Tracking starts again at a new place; earlier rows are no longer the line's.
    virtual void restart(const ScreenPosition& at) = 0;

    // The glyphs after this are drawn with the mark; bytes set it.
    virtual void mark(std::string_view bytes, TextMark, const ScreenPosition& after) {
        raw(bytes, after);
    }
    // The cursor came back to where it was saved, and with it the mark of that time; sent:
    // the terminal did it (the restore went out as bytes).
    virtual void markRestored(TextMark, bool /*sent*/) {}
    // A move to the start of a row that is on the screen (the status row), which may be
    // below every row the line has reached.
    virtual void rowStart(std::string_view bytes, const ScreenPosition& after) {
        move(bytes, after);
    }
    // Blanks from the place to the end of its row, the cursor staying; bytes do it.
    virtual void eraseToRowEnd(std::string_view bytes, const ScreenPosition& at) { raw(bytes, at); }
};

// The writer's bytes as they are, one after the other.
class PlainSink : public ScreenSink {
  public:
    void glyph(const ScreenPosition&, std::string_view bytes, int, const ScreenPosition&) override {
        out.append(bytes);
    }
    void glyphs(const ScreenPosition&, std::string_view bytes, const ScreenPosition&) override {
        out.append(bytes);
    }
    void move(std::string_view bytes, const ScreenPosition&) override { out.append(bytes); }
    void raw(std::string_view bytes, const ScreenPosition&) override { out.append(bytes); }
    void restart(const ScreenPosition&) override {}

    std::string out;
};

}  // namespace platform
