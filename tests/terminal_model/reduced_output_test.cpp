// The reduced output stream (only what changed is sent at a flush) against the plain one
// (every byte the editor wrote, translated): randomized editor sessions — typing, moving,
// deleting, pastes, history, wide and narrow Japanese, control bytes, status line updates,
// lines over several rows and a screen that scrolls — are fed to two terminal emulators,
// one per stream. At every flush both show the same cells and the same cursor.
#include <gtest/gtest.h>
#include <unistd.h>
#include <vterm.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "common/char_class.h"
#include "common/heap.h"
#include "common/key_names.h"
#include "platform/encoding/codeset.h"
#include "platform/terminal/terminal_output.h"
#include "tests/support/pty_emulator.h"
#include "tests/support/recording_editor.h"

namespace {

class Emulator : public PtyEmulator {
  public:
    using PtyEmulator::PtyEmulator;

    std::string picture() const {
        std::string text;
        for (int r = 0; r < rows; ++r) {
            text += '|';
            for (int c = 0; c < columns; ++c) {
                uint32_t ch = cell(r, c).chars[0];
                text += ch == 0 ? '.' : ch < 0x80 ? static_cast<char>(ch) : '#';
            }
            text += "|\n";
        }
        return text + "cursor " + std::to_string(cursor().row) + "," +
               std::to_string(cursor().col) + "\n";
    }
};

// blanksAlike: an erased cell and a written blank are the same (an erase that the reduced
// stream finds already blank is not sent).
::testing::AssertionResult sameScreen(const Emulator& plain, const Emulator& reduced,
                                      bool blanksAlike = false) {
    for (int r = 0; r < plain.rows; ++r) {
        for (int c = 0; c < plain.columns; ++c) {
            VTermScreenCell a = plain.cell(r, c), b = reduced.cell(r, c);
            // The right half of a double-width glyph keeps whatever marks libvterm had in
            // the cell; the glyph is drawn with those of its left half. An erased cell
            // takes libvterm's marks of the moment (a scroll, an erase), where terminals
            // take only the background colour: there the marks are no glyph's either.
            const bool half =
                a.chars[0] == static_cast<uint32_t>(-1) || a.chars[0] == 0 || b.chars[0] == 0;
            bool same = a.width == b.width && a.attrs.bold == b.attrs.bold &&
                        (half || (a.attrs.underline == b.attrs.underline &&
                                  a.attrs.reverse == b.attrs.reverse)) &&
                        vterm_color_is_equal(&a.fg, &b.fg);
            if (blanksAlike) {
                if (a.chars[0] == ' ') a.chars[0] = 0;
                if (b.chars[0] == ' ') b.chars[0] = 0;
            }
            for (int k = 0; same && k < VTERM_MAX_CHARS_PER_CELL; ++k) {
                same = a.chars[k] == b.chars[k];
                if (a.chars[k] == 0) break;
            }
            if (!same)
                return ::testing::AssertionFailure()
                       << "cell " << r << "," << c << " differs (character " << a.chars[0] << " / "
                       << b.chars[0] << ", underline " << a.attrs.underline << " / "
                       << b.attrs.underline << ", reverse " << a.attrs.reverse << " / "
                       << b.attrs.reverse << ")\nplain:\n"
                       << plain.picture() << "reduced:\n"
                       << reduced.picture();
        }
    }
    if (plain.penOn(VTERM_ATTR_UNDERLINE) != reduced.penOn(VTERM_ATTR_UNDERLINE) ||
        plain.penOn(VTERM_ATTR_REVERSE) != reduced.penOn(VTERM_ATTR_REVERSE))
        return ::testing::AssertionFailure() << "the marks of the text written next differ";
    if (plain.cursor().row != reduced.cursor().row || plain.cursor().col != reduced.cursor().col)
        return ::testing::AssertionFailure() << "cursor differs\nplain:\n"
                                             << plain.picture() << "reduced:\n"
                                             << reduced.picture();
    return ::testing::AssertionSuccess();
}

// One output stream writing into a file, and the terminal emulator that shows it.
struct Stream {
    Stream(bool reduce, int rows, int columns) : screen(rows, columns) {
        output.setReducing(reduce);
        output.setCodeset(platform::codesetNamed("UTF-8"), 1);
        output.setDescriptor(fileno(file.get()));
        output.setHeight(rows);  // the pictures of rows scrolled away are dropped
    }
    // The real flush: written out, then what reached the file goes to the screen.
    void flush() {
        output.writeOut();
        std::string bytes;
        char buffer[4096];
        ssize_t n;
        while ((n = pread(fileno(file.get()), buffer, sizeof buffer, offset)) > 0) {
            bytes.append(buffer, static_cast<std::size_t>(n));
            offset += n;
        }
        written += bytes.size();
        screen.write(bytes);
    }

    std::unique_ptr<FILE, int (*)(FILE*)> file{std::tmpfile(), &std::fclose};
    off_t offset = 0;
    std::size_t written = 0;
    platform::TerminalOutput output;
    Emulator screen;
};

class StreamPair {
  public:
    StreamPair(int rows, int columns) : plain(false, rows, columns), reduced(true, rows, columns) {}

    template <class Operation>
    void both(Operation operation) {
        operation(plain.output);
        operation(reduced.output);
    }
    // Hands the editor's output events not fed yet to both streams.
    void feed(const OutputRecorder& recorder) {
        const auto& events = recorder.events();
        if (recorder.generation() != generation) fed = 0;
        generation = recorder.generation();
        for (; fed < events.size(); ++fed) {
            const OutputEvent& e = events[fed];
            both([&](platform::TerminalOutput& out) {
                if (e.kind == OutputEvent::Kind::text) out.putText(e.value);
                if (e.kind == OutputEvent::Kind::backspace) out.putBackspaces(e.value);
                if (e.kind == OutputEvent::Kind::sequence) out.putSequence(e.sequence.c_str());
            });
        }
    }
    ::testing::AssertionResult flushAndCompare() {
        plain.flush();
        reduced.flush();
        return sameScreen(plain.screen, reduced.screen, blanksAlike);
    }

    bool blanksAlike = false;
    // The mark the streams draw with, which a restore of the cursor brings back.
    platform::TextMark markOn = platform::TextMark::none;
    void mark(platform::TextMark to) {
        if (to == markOn) return;
        both([&](platform::TerminalOutput& out) { out.markText(markOn, to); });
        markOn = to;
    }

    Stream plain, reduced;

  private:
    std::size_t fed = 0;
    unsigned generation = 0;
};

// Shift_JIS characters: wide kanji and kana, a Greek letter and a box-drawing piece that a
// UTF-8 terminal draws one column wide (so padded), and half-width katakana.
const char* const japanese[] = {"\x82\xa0", "\x93\xfa", "\x96\x7b", "\x8c\xea",
                                "\x83\xbf", "\x84\xa5", "\xb1",     "\xdf"};

std::string randomText(std::mt19937& random, int maxLength, bool controls) {
    std::string text;
    const int wanted = static_cast<int>(random() % (maxLength + 1));
    while (static_cast<int>(text.size()) + 2 <= wanted) {
        const unsigned pick = random() % 10;
        if (pick < 6)
            text += static_cast<char>('a' + random() % 26);
        else if (pick < 9)
            text += japanese[random() % std::size(japanese)];
        else
            text += controls ? "\x01" : " ";
    }
    return text;
}

KeyCode keyFor(const char* character) {
    auto b = reinterpret_cast<const unsigned char*>(character);
    return character[1] ? key::sjis(b[0], b[1]) : b[0];
}

// A key that keeps the line within maxLength bytes.
KeyCode randomKey(std::mt19937& random, const LineState& line, int maxLength) {
    static const KeyCode moves[] = {key::left,  key::left,      key::right,     key::home,
                                    key::end,   key::backspace, key::backspace, key::del,
                                    key::ctrlK, key::up,        key::down};
    const unsigned pick = random() % 100;
    const bool room = line.len + 2 <= maxLength;
    if (room && pick < 45) return static_cast<KeyCode>('a' + random() % 26);
    if (room && pick < 60) return keyFor(japanese[random() % std::size(japanese)]);
    if (pick < 64) return key::ctrlY;  // pastes the text set for it, if it fits
    return moves[random() % std::size(moves)];
}

// The rest of the line and a row of blanks behind the cursor, back to it, as the console
// writes them before the status row.
void repaintBehindCursor(RecordingEditor& editor, int columns) {
    const LineState line = editor.state();
    int written = 0;
    for (int i = line.pos; i < line.len; ++i, ++written)
        editor.output.putchr(static_cast<unsigned char>(line.line[i]));
    for (; written < columns + 1; ++written) editor.output.putchr(' ');
    editor.output.backspace(written);
}

// The status line as the console wrote it: the bottom row's text between save and restore.
void showStatus(RecordingEditor& editor, int columns, int statusRow) {
    repaintBehindCursor(editor, columns);
    editor.output.sequence("\33[s\33[" + std::to_string(statusRow) + "H");
    for (char c : std::string("[ \x82\xa0 ]")) editor.output.putchr(static_cast<unsigned char>(c));
    editor.output.sequence("\33[K\33[u");
}

// The same as the console's status operations, with marked text: the stream follows them.
void showTypedStatus(RecordingEditor& editor, StreamPair& streams, std::mt19937& random,
                     int columns, int statusRow) {
    repaintBehindCursor(editor, columns);
    streams.feed(editor.output);
    static const char* const texts[] = {"[ \x82\xa0 ]", "[\x8a\xbf\x8e\x9a] 1.\x93\xfa 2.x",
                                        "(search) ab", ""};
    const std::string text = texts[random() % std::size(texts)];
    const int marked = static_cast<int>(random() % 4);  // the character reversed
    streams.both([&](platform::TerminalOutput& out) {
        out.saveCursor();
        out.cursorToRow(statusRow);
        int character = 0;
        platform::TextMark on = streams.markOn;
        const auto markAs = [&](platform::TextMark mark) {
            if (mark != on) out.markText(on, mark);
            on = mark;
        };
        for (std::size_t k = 0; k < text.size();) {
            const int length = sjisCharLength(text.data() + k, text.size() - k);
            if (static_cast<int>(k) + length > columns - 1) break;  // as the console cuts it
            markAs(character++ == marked ? platform::TextMark::reverse : platform::TextMark::none);
            for (int i = 0; i < length; ++i) out.putText(static_cast<unsigned char>(text[k + i]));
            k += length;
        }
        markAs(platform::TextMark::none);
        out.eraseToRowEnd();
        out.restoreCursor();
    });
}

// typed: the screen's rows are known, the status row goes through the stream's own
// operations and some keys are drawn underlined or reversed.
void runSessions(unsigned run, bool typed = false) {
    std::mt19937 random(run);
    const int columns = 6 + static_cast<int>(random() % 15);
    const int rows = 8 + static_cast<int>(random() % 6);
    StreamPair streams(rows, columns);
    streams.blanksAlike = typed;
    // Something on the screen already, and the first prompt somewhere in the middle.
    for (Stream* s : {&streams.plain, &streams.reduced})
        s->screen.write("old text\nmore old text\n\33[" + std::to_string(rows / 2) + ";3H");

    // A line (and the lines history brings back) must fit above the status row with the
    // blanks the status line writes, wherever it starts.
    const int maxLength = (rows - 4) * columns - 2;
    RecordingEditor editor;
    const char* const prompts[] = {"> ", "\33[32m>\33[0m ", "\x93\xfa> ", ""};
    for (int lineNumber = 0; lineNumber < 4; ++lineNumber) {
        SCOPED_TRACE("run " + std::to_string(run) + ", line " + std::to_string(lineNumber));
        const char* prompt = prompts[random() % std::size(prompts)];
        streams.both([&](platform::TerminalOutput& out) { out.writeText(prompt); });
        ASSERT_TRUE(streams.flushAndCompare());
        const int start = streams.plain.screen.cursor().col;
        // A prompt that fills its row leaves a wrap pending, which the cursor report does
        // not show: the line starts where the report says, as on a terminal.
        for (Stream* s : {&streams.plain, &streams.reduced})
            s->screen.write("\33[" + std::to_string(start + 1) + "G");
        streams.both([&](platform::TerminalOutput& out) { out.setScreen(columns, start); });
        if (typed) {
            const int startRow = streams.plain.screen.cursor().row;
            streams.both([&](platform::TerminalOutput& out) { out.setRows(rows, startRow); });
        }

        int keys = 5 + static_cast<int>(random() % 40);
        editor.beforeKey = [&](RecordingEditor& e, std::size_t) {
            if (::testing::Test::HasFatalFailure()) return e.setScript({});
            const LineState line = e.state();
            streams.feed(e.output);
            if (typed && random() % 4 == 0) {
                showTypedStatus(e, streams, random, columns, rows);
                if (random() % 2) {
                    ASSERT_TRUE(streams.flushAndCompare());
                }
            } else if (random() % 12 == 0) {
                showStatus(e, columns, rows);
                streams.feed(e.output);
                ASSERT_TRUE(streams.flushAndCompare());
            }
            if (typed && random() % 5 == 0)
                streams.mark(static_cast<platform::TextMark>(random() % 3));
            if (random() % 3 == 0) {
                ASSERT_TRUE(streams.flushAndCompare());
            }
            const int pasteRoom = maxLength - line.len;
            e.setPaste(randomText(random, std::max(0, std::min(pasteRoom, 30)), false));
            if (--keys <= 0)
                e.setScript({random() % 8 ? key::enter : key::esc});
            else
                e.setScript({randomKey(random, line, maxLength)});
        };
        const std::string initial = randomText(random, std::min(maxLength, 40), true);
        editor.setScript({});
        char* line = editor.run(initial.c_str());
        if (line != nullptr && *line == '\0') heapRelease(line);  // an empty line is not stored
        streams.feed(editor.output);
        streams.mark(platform::TextMark::none);
        streams.both([](platform::TerminalOutput& out) { out.putLineFeed(); });
        ASSERT_TRUE(streams.flushAndCompare());
        editor.output.clear();
    }
}

TEST(ReducedOutput, LeavesTheScreenThePlainStreamLeaves) {
    // REDUCED_RUN=n runs one run alone, to look into a failure.
    const char* one = std::getenv("REDUCED_RUN");
    const unsigned first = one ? static_cast<unsigned>(std::strtoul(one, nullptr, 10)) : 1;
    const unsigned last = one ? first : 400;
    for (unsigned run = first; run <= last; ++run) {
        runSessions(run);
        if (HasFatalFailure()) return;
    }
}

// The same with the screen's rows known, the status row through the stream's operations and
// marked text: the reduced stream keeps its picture over them and still ends the same.
TEST(ReducedOutput, FollowsTheStatusRowAndMarks) {
    const char* one = std::getenv("REDUCED_RUN");
    const unsigned first = one ? static_cast<unsigned>(std::strtoul(one, nullptr, 10)) : 1;
    const unsigned last = one ? first : 400;
    for (unsigned run = first; run <= last; ++run) {
        runSessions(run, true);
        if (HasFatalFailure()) return;
    }
}

// A paste at the start of a long line: the editor redraws the rest of the line after
// every key; only the final picture goes out.
TEST(ReducedOutput, PasteAtTheStartOfALongLineSendsAboutTheLineOnce) {
    StreamPair streams(25, 80);
    RecordingEditor editor;
    const std::string line(400, 'x'), paste(400, 'y');
    for (Stream* s : {&streams.plain, &streams.reduced}) s->output.setScreen(80, 0);
    editor.setScript([&] {
        std::vector<KeyCode> keys{key::home};
        for (char c : paste) keys.push_back(static_cast<unsigned char>(c));
        return keys;
    }());
    editor.run(line.c_str());
    streams.feed(editor.output);
    ASSERT_TRUE(streams.flushAndCompare());
    EXPECT_GT(streams.plain.written, 100 * line.size());
    EXPECT_LT(streams.reduced.written, 2 * (line.size() + paste.size()));
}

}  // namespace
