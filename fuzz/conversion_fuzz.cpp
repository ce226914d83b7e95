// The conversion key loop, with the console's status line, against a conversion library
// that answers every call with whatever the input says: commits, echoes, mode texts and
// guide lines of any bytes and of lengths up to and past every buffer, results that
// disagree with what was written. Lines are read one after another, on the console's keys
// (incremental history search, the entries that begin like the line, Tab listing the
// matches of a find layer of arbitrary names) or, as QUORLINE_KEYS=basic has it, on the
// default table alone. Before every key read the edit buffer keeps its invariants and a
// terminal emulator shows the line, with the preedit at the cursor and nothing on the
// status row past what was last shown there; browsing has ended after every line.
#include <canna/jrkanji.h>
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/char_class.h"
#include "common/heap.h"
#include "common/key_names.h"
#include "console/tty_canna_input.h"
#include "conversion/conversion_engine.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzzed_names.h"
#include "platform/console.h"
#include "platform/files/find_layer.h"
#include "tests/support/output_recorder.h"
#include "tests/support/recording_editor.h"
#include "tests/support/screen_check.h"
#include "tests/support/virtual_screen.h"

namespace {

constexpr int screenColumns = 4096;
constexpr int screenRows = 25;
// With a commit (up to 1,024 bytes), a preedit and the status line's rewrite behind it,
// still on row 0.
constexpr int longestLine = 1200;
// A listing goes below the line, which is then drawn again under it: at most 10 rows
// further down (the names are kept to that). The emulator is wider than the editor's 80
// columns, so a line on the bottom row would not scroll up as the status line is drawn
// there: below this row Tab is handed out as Ctrl-L, which draws the line on the top row.
constexpr int lowestLineRow = screenRows - 13;

// Everything the console classes write, as the editor's events: text, backspaces and the
// status line's own sequences.
OutputRecorder& written() {
    static OutputRecorder recorder;
    return recorder;
}

class RecordedStream : public platform::ConsoleStream {
  public:
    void putText(int byte) override { written().putchr(byte & 0xFF); }
    void putBackspaces(int n) override { written().backspace(n); }
    void putLineFeed() override { written().sequence("\r\n"); }  // as the terminal shows it
    void putSequence(const char* seq) override { written().sequence(seq); }
    void writeText(const char* text) override {
        for (; *text; ++text) written().putchr(static_cast<unsigned char>(*text));
    }
    void flush() override {}
    void setLineBuffered(std::size_t) override {}
};

struct OutOfInput {};
// A line ended from outside while a key is awaited (a signal, the end of the input);
// the next line is read as the entry function would read it.
struct LineInterrupted {};
constexpr KeyCode interruptKey = extendedKey(0xFF);

// The keyboard behind the console editor's own reads; the keys come through rawGetkey.
class NoKeyboard : public platform::Keyboard {
  public:
    int readByte() override { throw OutOfInput(); }
    KeyCode readKey() override { throw OutOfInput(); }
    bool hasPendingInput() const override { return false; }
    bool keyReady() override { return false; }
    void attach(int) override {}
};

// One answer of the library, kept alive until the next call: the status record points
// into it. Each text has a block of exactly its own size, so a read past the length the
// record gives is caught.
struct Answer {
    std::vector<unsigned char> echo, mode, guide;
    std::unique_ptr<unsigned char[]> echoBlock, modeBlock, guideBlock;
};

unsigned char* blockOf(const std::vector<unsigned char>& bytes,
                       std::unique_ptr<unsigned char[]>& block) {
    block.reset(new unsigned char[bytes.size() + 1]);
    if (!bytes.empty()) std::memcpy(block.get(), bytes.data(), bytes.size());
    return block.get();
}

class FakeLibrary {
  public:
    explicit FakeLibrary(FuzzedDataProvider& in) : in(in) { current = this; }
    ~FakeLibrary() { current = nullptr; }

    static int onString(int, int code, char* buffer, int size, jrKanjiStatus* status) {
        return current->answer(code, reinterpret_cast<unsigned char*>(buffer), size, status);
    }
    static int onControl(int, int request, char* argument) {
        if (request != KC_KAKUTEI) return 0;
        auto* record = reinterpret_cast<jrKanjiStatusWithValue*>(argument);
        record->val = current->answer(-1, record->buffer, record->bytes_buffer, record->ks);
        return 0;
    }

  private:
    std::vector<unsigned char> bytes(std::size_t most) {
        const std::size_t n = in.ConsumeIntegralInRange<std::size_t>(0, most);
        std::vector<unsigned char> b = in.ConsumeBytes<unsigned char>(n);
        return b;
    }
    std::size_t someLength() {
        switch (in.ConsumeIntegralInRange(0, 3)) {
            case 0:
                return 600;  // past every buffer
            case 1:
                return 300;
            default:
                return 24;
        }
    }

    int answer(int code, unsigned char* buffer, int size, jrKanjiStatus* status) {
        if (in.remaining_bytes() == 0) throw OutOfInput();
        *status = jrKanjiStatus{};
        answerShown = Answer{};
        int result = 0;
        const int kind = in.ConsumeIntegralInRange(0, 9);
        if (kind <= 3 && code >= 0) {
            // Direct mode: the key comes back as committed text.
            buffer[0] = static_cast<unsigned char>(code);
            result = 1;
        } else if (kind <= 6) {
            const std::vector<unsigned char> commit = bytes(someLength());
            const int n = std::min<int>(static_cast<int>(commit.size()), size);
            if (n > 0) std::memcpy(buffer, commit.data(), n);
            std::memset(buffer + n, 'x', size - n);  // a result past the text reads this
            result = in.ConsumeIntegralInRange(0, 5) == 0 ? in.ConsumeIntegralInRange(-3, 2 * size)
                                                          : static_cast<int>(commit.size());
        } else {
            result = in.ConsumeIntegralInRange(0, 5) == 0 ? in.ConsumeIntegralInRange(-3, 0) : 0;
        }
        if (in.ConsumeBool()) {
            answerShown.echo = bytes(someLength());
            status->echoStr = blockOf(answerShown.echo, answerShown.echoBlock);
            status->length = static_cast<int>(answerShown.echo.size());
            status->revPos = in.ConsumeIntegral<int>();
            status->revLen = in.ConsumeIntegral<int>();
        }
        if (in.ConsumeIntegralInRange(0, 3) == 0) {
            status->info |= KanjiModeInfo;
            answerShown.mode = bytes(in.ConsumeBool() ? 8 : 40);
            answerShown.mode.push_back(0);
            status->mode = blockOf(answerShown.mode, answerShown.modeBlock);
        }
        if (in.ConsumeIntegralInRange(0, 3) == 0) {
            answerShown.guide = bytes(someLength() * 2);
            status->info |= KanjiGLineInfo;
            status->gline.line = blockOf(answerShown.guide, answerShown.guideBlock);
            status->gline.length = static_cast<int>(answerShown.guide.size());
            status->gline.revPos = in.ConsumeIntegral<int>();
            status->gline.revLen = in.ConsumeIntegral<int>();
        }
        if (fuzzTracing()) {
            std::fprintf(stderr, "  library: %d committed, echo %d, info %#lx\n", result,
                         status->length, static_cast<unsigned long>(status->info));
            for (unsigned char c : answerShown.echo) std::fprintf(stderr, "%02x ", c);
            std::fprintf(stderr, "| mode ");
            for (unsigned char c : answerShown.mode) std::fprintf(stderr, "%02x ", c);
            std::fprintf(stderr, "\n");
        }
        return result;
    }

    static FakeLibrary* current;
    FuzzedDataProvider& in;
    Answer answerShown;
};

FakeLibrary* FakeLibrary::current = nullptr;

bool validKey(KeyCode key) {
    if (key >= 1 && key <= 255) return true;
    if (key > 256 && key < 512) return true;
    return key <= 0xFFFF && isSjisLeadByte(key >> 8);
}

// The keyboard's keys: bytes that are no lead byte, keys without a character, and
// double-byte characters.
KeyCode typedKey(FuzzedDataProvider& in) {
    static const KeyCode named[] = {13, 10, 27, 8, 9, 15, ' ', 1, 5, 11, 16, 14, 25, interruptKey};
    // The console's search and listing keys, Ctrl-G that leaves a search, and the redraw.
    static const KeyCode console[] = {key::ctrlR, key::ctrlS, key::pageUp, key::pageDown, key::altP,
                                      key::altN,  key::tab,   key::ctrlG,  key::ctrlL};
    // Readline's keys beyond the table, and keys the fuzzed init file binds.
    static const KeyCode readline[] = {key::ctrlV,
                                       key::altU,
                                       key::altT,
                                       key::ctrlRightBracket,
                                       key::altCtrlRightBracket,
                                       key::altDot,
                                       key::altLess,
                                       key::altGreater,
                                       key::ctrlAt,
                                       key::altR,
                                       key::altMinus,
                                       key::altDigit(3),
                                       key::ctrlX,
                                       'q',
                                       extendedKey(0x2C),
                                       extendedKey(0x2D)};
    switch (in.ConsumeIntegralInRange(0, 5)) {
        case 0:
            switch (in.ConsumeIntegralInRange(0, 2)) {
                case 0:
                    return in.PickValueInArray(named);
                case 1:
                    return in.PickValueInArray(console);
                default:
                    return in.PickValueInArray(readline);
            }
        case 1: {
            const int scan = in.ConsumeIntegralInRange(1, 255);
            return extendedKey(scan);
        }
        case 2: {
            const int lead = in.ConsumeBool() ? in.ConsumeIntegralInRange(0x81, 0x9F)
                                              : in.ConsumeIntegralInRange(0xE0, 0xFC);
            return lead * 256 + in.ConsumeIntegral<uint8_t>();
        }
        default: {
            int byte = in.ConsumeIntegralInRange(1, 255);
            if (isSjisLeadByte(byte)) byte = 'a';
            return byte;
        }
    }
}

// An init file of lines readline's users write (sequences, macros that run other keys or
// themselves, variables) and lines of anything.
InitSettings fuzzedInitFile(FuzzedDataProvider& in) {
    static const char* const lines[] = {
        "\"\\C-xe\": end-of-line",
        "\"\\C-x\\C-e\\C-e\": revert-line",
        "\"\\ez\": \"ab\\C-b\\ez\"",
        "\"\\ex\": \"\\C-a\\e[C\\ex\\r\"",
        "\"qq\": upcase-word",
        "\"q\": \"\\C-x\\C-x\"",
        "Control-t: transpose-words",
        "\"\\C-w\": unix-filename-rubout",
        "\"\\e[5~\": yank-last-arg",
        "\"\\C-v\": kill-whole-line",
        "set show-all-if-ambiguous on",
        "set mark-directories off",
        "set completion-query-items 0",
        "set completion-query-items 3",
        "set bell-style none",
        "$if quorline",
        "$else",
        "$endif",
    };
    std::string text;
    for (int n = in.ConsumeIntegralInRange(0, 8); n > 0; --n) {
        text += in.ConsumeBool() ? std::string(in.PickValueInArray(lines))
                                 : in.ConsumeRandomLengthString(40);
        text += '\n';
    }
    InitSettings settings;
    applyInitText(text, InitFileContext{}, settings);
    return settings;
}

// Short names, more than a listing shows without asking, and few rows of them; all begin
// with n, so that Tab after an n or a blank finds them all.
std::vector<FakeFindLayer::Entry> manyNames(FuzzedDataProvider& in) {
    std::vector<FakeFindLayer::Entry> list;
    const int count = 101 + in.ConsumeIntegralInRange(0, 3);
    for (int i = 0; i < count; ++i) list.push_back({"n" + std::to_string(i), FILE_ARCHIVED});
    return list;
}

// Keys after which the line may stand on another row: below a listing, or at the top
// after a redraw.
bool movesLine(KeyCode key) {
    return key == key::tab || key == key::ctrlL;
}

class FuzzEditor : public TtyCannaInputR {
  public:
    FuzzEditor(FuzzedDataProvider& in, PreeditStyle style)
        : TtyCannaInputR(80, screenRows), in(in) {
        setPreeditStyle(style);
        setTextMarks({true, true});
    }

    void startLine() {
        screen = std::make_unique<VirtualScreen>(screenRows, screenColumns);
        written().clear();
        extent = 0;
        lineRow = 0;
    }

    // Every line leaves the history as it found it: no entry browsed, no scratch entry,
    // the links and the count in step.
    void checkHistory() const {
        FUZZ_CHECK(cursor == nullptr && (top == nullptr || top->next == nullptr),
                   "browsing still active after the line");
        int n = 0;
        for (const HistoryNode* node = top; node; node = node->prev, ++n) {
            FUZZ_CHECK(std::strlen(node->text) <= std::size_t(node->length),
                       "history entry %d of length %d", n, node->length);
            FUZZ_CHECK(node->prev == nullptr || node->prev->next == node, "history links broken");
        }
        FUZZ_CHECK(n == count, "%d entries, count %d", n, count);
    }

    KeyCode getkey() override {
        // A commit may hold many keys that make the line longer (yanks, completions), all
        // before the next key read: past its longest the input ends there as well.
        if (len > longestLine) throw OutOfInput();
        const KeyCode key = keptHigh(TtyCannaInputR::getkey());
        FUZZ_CHECK(validKey(key), "getkey gave %#x", key);
        mayMove = mayMove || movesLine(key);
        if (fuzzTracing())
            std::fprintf(stderr, "  editor gets %#x (preedit %d)\n", key, preeditWidth);
        return key;
    }

    bool rawKeyWaiting() override { return false; }

    KeyCode rawGetkey() override {
        check();
        if (in.remaining_bytes() == 0 || len > longestLine) throw OutOfInput();
        // Now and then the key before once more: Tab twice lists, Ctrl-R twice searches on.
        const KeyCode key =
            keptHigh(in.ConsumeIntegralInRange(0, 3) == 0 ? lastTyped : typedKey(in));
        if (key == interruptKey) throw LineInterrupted();
        lastTyped = key;
        mayMove = mayMove || movesLine(key);
        if (fuzzTracing())
            std::fprintf(stderr, "typed %#x at pos %d of %d, preedit %d\n", key, pos, len,
                         preeditWidth);
        return key;
    }

  private:
    // Tab, unless the line stands below lowestLineRow.
    KeyCode keptHigh(KeyCode key) {
        if (key != key::tab) return key;
        screen->feed(written());
        return screen->cursorRow() > lowestLineRow ? key::ctrlL : key;
    }

    LineState lineState() const {
        LineState s;
        s.pos = pos;
        s.len = len;
        s.capacity = capacity;
        s.line.assign(buf, buf + len);
        s.classes.assign(attr, attr + len);
        return s;
    }

    void check() {
        const LineState state = lineState();
        const auto invariants = bufferInvariantsHold(state);
        FUZZ_CHECK(invariants, "%s", invariants.message());
        screen->feed(written());
        const int w = preeditWidth;
        extent = std::max(extent, len + (pushesPreedit() ? w : 0));
        // Two bars around the echo's copy, and a space over a covered trail byte.
        FUZZ_CHECK(w >= 0 && w <= echoCopySize + 2, "preedit of %d columns", w);
        FUZZ_CHECK(
            preeditCursor >= 0 && preeditCursor <= w && (pushesPreedit() || preeditCursor == w),
            "cursor %d columns into a preedit of %d", preeditCursor, w);
        if (mayMove && asksToList()) {
            // Right below the whole line, which listings before it may have moved down.
            FUZZ_CHECK(screen->cursorRow() > 0, "the question on the top row");
            lineRow = screen->cursorRow() - 1;
            checkLineRow();
            return;
        }
        if (mayMove) lineRow = screen->cursorRow();
        mayMove = false;
        FUZZ_CHECK(screen->cursorRow() == lineRow && screen->cursorColumn() == pos + preeditCursor,
                   "cursor at %d,%d; line on row %d, pos %d, preedit %d", screen->cursorRow(),
                   screen->cursorColumn(), lineRow, pos, w);
        checkLineRow();
        const std::string status = screen->row(screenRows - 1, screenColumns);
        const std::size_t shown = statusWidth > 0 ? statusWidth : 0;
        FUZZ_CHECK(shown < 512, "status line of %zu bytes", shown);
        FUZZ_CHECK(status.find_first_not_of(' ', shown) == std::string::npos,
                   "status row shows more than its %zu bytes", shown);
    }

    // Tab's question before a long listing stands at the cursor, alone on its row.
    bool asksToList() const {
        const std::string row = screen->row(screen->cursorRow(), screenColumns);
        const std::string end = "possibilities? (y or n)";
        const std::size_t at = row.find(end);
        return row.rfind("Display all ", 0) == 0 && at != std::string::npos &&
               screen->cursorColumn() == static_cast<int>(at + end.size()) &&
               row.find_first_not_of(' ', at + end.size()) == std::string::npos;
    }

    // The line's row shows the line, with the preedit at pos.
    void checkLineRow() const {
        const int w = preeditWidth;
        const std::string row =
            screen->row(lineRow, std::max(extent, (pushesPreedit() ? len : pos) + w) + 2);
        if (fuzzTracing()) {
            std::fprintf(stderr, "row  [%s]\nline [", row.c_str());
            for (int c = 0; c < len; ++c) std::fputc(standIn(buf[c]), stderr);
            std::fprintf(stderr, "]\nattr [");
            for (int c = 0; c < len; ++c) std::fputc('0' + attr[c], stderr);
            std::fprintf(stderr, "]\n");
        }
        const int pushed = pushesPreedit() ? w : 0;  // columns the rest of the line moved
        for (int c = 0; c < static_cast<int>(row.size()); ++c) {
            if (c >= pos && c < pos + w) continue;
            const int at = c >= pos ? c - pushed : c;
            const char want = at < len ? standIn(static_cast<unsigned char>(buf[at])) : ' ';
            // The trail byte of a character whose lead the preedit covers may show a space.
            const bool coveredTrail =
                pushed == 0 && w > 0 && c == pos + w && c < len && attr[c] == trailByteChar;
            FUZZ_CHECK(row[c] == want || (coveredTrail && row[c] == ' '),
                       "column %d shows %c, the line has %c (pos %d, preedit %d)", c, row[c], want,
                       pos, w);
        }
        if (w > 0) FUZZ_CHECK(row[pos] == '|', "the preedit starts with %c", row[pos]);
    }

    FuzzedDataProvider& in;
    std::unique_ptr<VirtualScreen> screen;
    int extent = 0;
    int lineRow = 0;
    bool mayMove = false;  // a key since the last check may have moved the line
    KeyCode lastTyped = 'a';
};

}  // namespace

namespace platform {
ConsoleStream& standardOutput() {
    static RecordedStream stream;
    return stream;
}
Keyboard& keyboard() {
    static NoKeyboard none;
    return none;
}
}  // namespace platform

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    freshConversionEngine(FakeLibrary::onString, FakeLibrary::onControl);
    FakeLibrary library(in);
    // Now and then the default table alone, as a program that relies on it asks, or vi
    // mode; no init file of the machine's takes part.
    setenv("INPUTRC", "/nonexistent/inputrc", 1);
    switch (in.ConsumeIntegralInRange(0, 3)) {
        case 0:
            setenv("QUORLINE_KEYS", "basic", 1);
            break;
        case 1:
            setenv("QUORLINE_KEYS", "vi", 1);
            break;
        default:
            unsetenv("QUORLINE_KEYS");
    }
    FakeFindLayer layer(in.ConsumeIntegralInRange(0, 7) == 0 ? manyNames(in) : fuzzedEntries(in));
    const platform::ScopedFindLayer installed(layer);
    // Both ways of showing the preedit, by the input's length, so that the corpus keeps
    // its meaning.
    FuzzEditor editor(in, size % 2 == 0 ? PreeditStyle::push : PreeditStyle::overwrite);
    if (in.ConsumeBool()) editor.applyInitSettings(fuzzedInitFile(in));
    // A third of the inputs, by length, give the editor words of the program's own, which
    // Tab tries before the names: some begin like them, one in each case, double-byte ones.
    if (size % 3 == 0)
        editor.setCompletionWords({"n", "nx", "N1", "ab\x82\xA0", "\x82\xA0\x82\xA2", "\x82\xA0z"});
    try {
        while (in.remaining_bytes() > 0) {
            editor.startLine();
            try {
                // No text, one ending in a double-byte character, or a word Tab completes
                // to one of many names.
                static const char* const initial[] = {nullptr, "ab\x82\xA0", "n"};
                char* line = editor.readLine(in.PickValueInArray(initial));
                if (line != nullptr && editor.lineLength() == 0) heapRelease(line);
            } catch (const LineInterrupted&) {
            }
            editor.checkHistory();
        }
    } catch (const OutOfInput&) {
        editor.checkHistory();
    }
    return 0;
}
