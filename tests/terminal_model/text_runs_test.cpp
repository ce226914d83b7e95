// Text handed to the screen writer in runs takes a quicker way than byte by byte where
// nothing needs deciding glyph by glyph (printable ASCII on a shown row). Randomized
// sessions give two writers the same operations, one the text in runs and one a byte at a
// time: both send the same bytes, to a plain sink and through the diff, and follow the
// cursor and the line's layout alike.
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>

#include "platform/encoding/codeset.h"
#include "terminal_model/output_encoder.h"
#include "terminal_model/screen_diff.h"
#include "terminal_model/screen_writer.h"
#include "terminal_model/text_mark.h"

namespace {

using platform::ScreenWriter;

// Two writers on one encoder, each with a sink of its own, so that whatever one sends can be
// compared with the other. The diffed flag picks the sinks once, at construction; sent() and
// sentByBytes() must be given the same flag, or they read sinks nothing was written to.
struct Writers {
    Writers(const platform::OutputEncoder& encoder, bool diffed)
        : runs(encoder, diffed ? static_cast<platform::ScreenSink&>(runsDiff) : runsPlain),
          bytes(encoder, diffed ? static_cast<platform::ScreenSink&>(bytesDiff) : bytesPlain) {}

    // The sinks are declared before the writers because members are built in this order and
    // destroyed in reverse: each writer is handed a reference to a sink that already exists and
    // outlives it.
    platform::PlainSink runsPlain, bytesPlain;
    platform::ScreenDiff runsDiff, bytesDiff;
    ScreenWriter runs;
    ScreenWriter bytes;

    // The operation runs twice, once for each writer, so random values have to be drawn before the
    // call and captured. A draw inside it would give the two writers different arguments.
    template <typename Op>
    void both(Op op) {
        op(runs);
        op(bytes);
    }
    std::string sent(bool diffed) {
        if (!diffed) return runsPlain.out;
        // The diff is synced before its output is read, here and in sentByBytes() alike, so the
        // comparison itself disturbs both sides in the same way.
        runsDiff.sync();
        return runsDiff.output();
    }
    std::string sentByBytes(bool diffed) {
        if (!diffed) return bytesPlain.out;
        bytesDiff.sync();
        return bytesDiff.output();
    }
};

// Printable runs (some ending in blanks or only blanks, some a whole row long), double-width
// characters, a lead byte cut off, tabs and carriage returns among them.
std::string randomText(std::mt19937& random, int columns) {
    static const char* const pieces[] = {"\x82\xa0", "\x83\x41", "\xb1", "\t", "\r", "\x82"};
    std::string text;
    const int parts = 1 + static_cast<int>(random() % 4);
    for (int p = 0; p < parts; ++p) {
        if (random() % 3 == 0) {
            text += pieces[random() % std::size(pieces)];
            continue;
        }
        // From 0 to columns + 2 characters, '!' to '~': with 10 columns up to 12, so a run can be
        // empty, fill a row exactly or go on past its end.
        const int length = static_cast<int>(random() % (columns + 3));
        for (int i = 0; i < length; ++i) text += static_cast<char>('!' + random() % 94);
        if (random() % 3 == 0) text.append(random() % columns + 1, ' ');
    }
    return text;
}

// Takes one of twelve equally likely draws, five of them text. The written count is the bytes of
// text since the last line feed less those backspaced over, with tabs, carriage returns and
// cut-off lead bytes counting one each.
void randomStep(std::mt19937& random, Writers& w, int columns, int& written) {
    switch (random() % 12) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4: {
            const std::string text = randomText(random, columns);
            w.runs.text(text.data(), text.size());
            for (char c : text) w.bytes.text(static_cast<unsigned char>(c));
            written += static_cast<int>(text.size());
            // Half of the texts are left without an endRun(), so the next step also gets to follow
            // a run that is still open.
            if (random() % 2 == 0) w.both([](ScreenWriter& s) { s.endRun(); });
            break;
        }
        case 5:
            if (written > 0) {
                // Between 1 and written, so the backspaces never outnumber the bytes counted;
                // modulo zero is kept out by the check above.
                const int count = 1 + static_cast<int>(random() % written);
                w.both([&](ScreenWriter& s) { s.backspaces(count); });
                written -= count;
            }
            break;
        case 6:
            w.both([](ScreenWriter& s) { s.endRun(); });
            break;
        case 7:
            w.both([](ScreenWriter& s) { s.lineFeed(); });
            written = 0;
            break;
        case 8: {
            // Rows 1 to 6 are drawn without regard to the session's screen, which may have fewer
            // rows or none set.
            const int row = 1 + static_cast<int>(random() % 6);
            w.both([&](ScreenWriter& s) {
                s.saveCursor();
                s.rowStart(row);
                s.text("[mode]", 6);
                s.eraseToRowEnd();
                s.restoreCursor();
            });
            break;
        }
        case 9: {
            const bool on = random() % 2 == 0;
            w.both([&](ScreenWriter& s) {
                s.mark(on ? platform::TextMark::none : platform::TextMark::reverse,
                       on ? platform::TextMark::reverse : platform::TextMark::none);
            });
            break;
        }
        case 10:
            w.both([](ScreenWriter& s) {
                // Each writer answers for itself; if the answers differed, only one would start a
                // window and the comparison after the step could show it.
                if (s.mayLeaveScreen(8)) s.startWindow();
            });
            break;
        default:
            w.both([](ScreenWriter& s) { s.catchUp(); });
    }
}

// The series number is the whole seed, and values are reduced with % instead of the library's
// distributions, whose results vary between implementations. A failing session can therefore be
// run again from the number in its message.
void runSession(unsigned series, bool diffed) {
    std::mt19937 random(series);
    const platform::OutputEncoder encoder(platform::codesetNamed("SJIS"), 1);
    Writers w(encoder, diffed);
    const int columns = 3 + static_cast<int>(random() % 30);
    // Zero rows in about a third of the sessions, otherwise 2 to 7; the start row below is drawn
    // only when there are rows, as modulo zero is undefined.
    const int rows = random() % 3 == 0 ? 0 : 2 + static_cast<int>(random() % 6);
    const int start = static_cast<int>(random() % columns);
    const int startRow = rows > 0 ? static_cast<int>(random() % rows) : 0;
    const bool reserved = random() % 2 == 0;
    if (diffed) {
        w.runsDiff.setColumns(columns), w.bytesDiff.setColumns(columns);
        w.runsDiff.keepRows(rows), w.bytesDiff.keepRows(rows);
    }
    w.both([&](ScreenWriter& s) {
        s.setColumns(columns);
        s.startAt(start);
        s.setScreenRows(rows, startRow);
        s.reserveBottomRow(reserved);
    });
    int written = 0;
    for (int step = 0; step < 60; ++step) {
        randomStep(random, w, columns, written);
        // The writer's state as one string, so that a mismatch prints all of it at once.
        const auto place = [](const ScreenWriter& s) {
            return std::to_string(s.row()) + "," + std::to_string(s.column()) + " below " +
                   std::to_string(s.rowsBelowCursor()) + " bottom " +
                   std::to_string(s.lineOnBottomRow()) + " off " +
                   std::to_string(s.cursorOffScreen());
        };
        // Checked after each step, not just at the end, so the message names the first step at
        // which the two part.
        ASSERT_EQ(place(w.runs), place(w.bytes)) << "session " << series << ", step " << step;
        ASSERT_EQ(w.sent(diffed), w.sentByBytes(diffed))
            << "session " << series << ", step " << step;
    }
}

TEST(TextRuns, SendWhatTheSameTextByteByByteSends) {
    for (unsigned series = 1; series <= 1500; ++series) {
        runSession(series, false);
        // A failed ASSERT returns only from runSession(), so the loop has to ask before going on
        // to the next session.
        if (HasFatalFailure()) return;
    }
}

// The draws do not depend on the flag, so each series takes the same steps here as in the plain
// test and differs only in the sinks.
TEST(TextRuns, LeaveTheDiffThePictureTheSameTextByteByByteLeaves) {
    for (unsigned series = 1; series <= 1500; ++series) {
        runSession(series, true);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
