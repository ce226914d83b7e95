// The line editor on any keys: lines read one after another on one editor (so history
// builds up and is browsed, also by the entries that begin like the line, and kills are
// yanked in later lines), with initial texts, paste texts, the editing keys beyond the
// default table, rebound keys and Tab over a find layer of arbitrary names, keys one at a
// time and in bursts that wait all at once. After every key the edit buffer keeps its
// invariants and a terminal emulator fed with the output shows the line with the cursor
// at pos.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/heap.h"
#include "common/key_names.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzzed_names.h"
#include "platform/files/find_layer.h"
#include "tests/search/fake_find_layer.h"
#include "tests/support/recording_editor.h"
#include "tests/support/screen_check.h"
#include "tests/support/virtual_screen.h"

namespace {

constexpr const char* prompt = "> ";
// A key adds at most a paste, a name or a history entry: the line stays on one row.
constexpr int longestLine = 1200;
constexpr int screenColumns = 4096;

const KeyBinding commands[] = {
    &LineInput::acceptLine,
    &LineInput::cancelLine,
    &LineInput::ignoreKey,
    &LineInput::deleteChar,
    &LineInput::backDeleteChar,
    &LineInput::forwardChar,
    &LineInput::backwardChar,
    &LineInput::beginningOfLine,
    &LineInput::endOfLine,
    &LineInput::killToEnd,
    &LineInput::killLine,
    &LineInput::pasteCommand,
    &LineInput::previousHistory,
    &LineInput::nextHistory,
    &LineInput::completeFileName,
    &LineInput::completeDirectory,
    &LineInput::insertChar,
    &LineInput::backwardWord,
    &LineInput::forwardWord,
    &LineInput::killTextToEnd,
    &LineInput::killTextToStart,
    &LineInput::killBlankWordBefore,
    &LineInput::killWordBefore,
    &LineInput::killWordAfter,
    &LineInput::yankRotate,
    &LineInput::transposeChars,
    &LineInput::undoEdit,
    &LineInput::ctrlXPrefix,
    &LineInput::previousMatchingEntry,
    &LineInput::nextMatchingEntry,
    &LineInput::upcaseWord,
    &LineInput::downcaseWord,
    &LineInput::capitalizeWord,
    &LineInput::transposeWords,
    &LineInput::quotedInsert,
    &LineInput::characterSearch,
    &LineInput::characterSearchBackward,
    &LineInput::yankLastArg,
    &LineInput::beginningOfHistory,
    &LineInput::endOfHistory,
    &LineInput::setMark,
    &LineInput::exchangePointAndMark,
    &LineInput::revertLine,
    &LineInput::digitArgument,
    &LineInput::killWholeLine,
    &LineInput::unixFilenameRubout,
};

// A line ended from outside while a key is awaited (a signal, the end of the input).
struct LineInterrupted {};
constexpr KeyCode interruptKey = -1;

// Keys with a default command, and codes next to them.
const KeyCode namedKeys[] = {
    key::ctrlA,
    key::ctrlB,
    key::ctrlC,
    key::ctrlD,
    key::ctrlE,
    key::ctrlF,
    key::ctrlG,
    key::backspace,
    key::tab,
    key::ctrlK,
    key::ctrlL,
    key::ctrlN,
    key::ctrlP,
    key::ctrlY,
    key::home,
    key::up,
    key::pageUp,
    key::left,
    key::right,
    key::end,
    key::down,
    key::insert,
    key::del,
    key::ctrlInsert,
    0,
    extendedKey(0),
    511,
    512,
    interruptKey,
    key::altB,
    key::altF,
    key::ctrlLeft,
    key::ctrlRight,
    key::ctrlU,
    key::ctrlW,
    key::altBackspace,
    key::altD,
    key::altY,
    key::ctrlT,
    key::ctrlUnderscore,
    key::ctrlX,
    key::pageDown,
    key::altP,
    key::altN,
    key::ctrlV,
    key::altU,
    key::altL,
    key::altC,
    key::altT,
    key::ctrlRightBracket,
    key::altCtrlRightBracket,
    key::altDot,
    key::altLess,
    key::altGreater,
    key::ctrlAt,
    key::altR,
    key::altMinus,
    key::altDigit(0),
    key::altDigit(3),
    key::altDigit(9),
    '0',
    '7',
};

KeyCode typedKey(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 3)) {
        case 0:
            return in.ConsumeIntegralInRange(0x20, 0x7E);
        case 1:
            return in.ConsumeIntegralInRange(0x80, 0xFF);
        default:
            return in.ConsumeIntegralInRange(0x81, 0xFC) * 256 + in.ConsumeIntegral<uint8_t>();
    }
}

KeyCode nextKey(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 7)) {
        case 0:
        case 1:
            return in.ConsumeIntegralInRange(0x20, 0x7E);
        case 2: {
            const int lead = in.ConsumeBool() ? in.ConsumeIntegralInRange(0x81, 0x9F)
                                              : in.ConsumeIntegralInRange(0xE0, 0xFC);
            return lead * 256 + in.ConsumeIntegral<uint8_t>();
        }
        case 3:
            return in.ConsumeIntegralInRange(0, 0xFFFF);  // any code the keyboard may give
        case 4:
            return in.ConsumeIntegralInRange(0x80, 0xFF);
        default:
            return in.PickValueInArray(namedKeys);
    }
}

class Session {
  public:
    explicit Session(FuzzedDataProvider& in) : in(in), layer(fuzzedEntries(in)), installed(layer) {
        // The keys beyond the default table, as the console editor binds them by default.
        if (in.ConsumeBool()) editor.bindEditingKeys();
    }

    void play() {
        editor.beforeKey = [this](RecordingEditor& e, std::size_t) { step(e); };
        while (in.remaining_bytes() > 0 && !ranOut) playLine();
    }

  private:
    void rebind() {
        const int count = in.ConsumeIntegralInRange(0, 3);
        for (int i = 0; i < count; ++i)
            editor.bindKey(in.ConsumeIntegralInRange(-2, 600), in.PickValueInArray(commands));
    }

    void playLine() {
        if (in.ConsumeIntegralInRange(0, 7) == 0) rebind();
        editor.output.clear();
        screen = std::make_unique<VirtualScreen>(2, screenColumns);
        screen->feedText(prompt);
        extent = 0;
        if (in.ConsumeBool())
            editor.setPaste(bytesWithoutZero(in, in.ConsumeBool() ? 16 : 300));
        else
            editor.setPaste(std::nullopt);
        const bool hasInitial = in.ConsumeBool();
        const std::string initial =
            hasInitial ? bytesWithoutZero(in, in.ConsumeBool() ? 40 : 400) : std::string();
        editor.setScript({});
        const int countBefore = editor.historyCount();
        char* line = nullptr;
        try {
            line = editor.run(hasInitial ? initial.c_str() : nullptr);
        } catch (const LineInterrupted&) {
        }
        if (editor.exhausted()) {
            ranOut = true;
            return;
        }
        if (line != nullptr) {
            const bool stored = editor.historyTop() != nullptr && editor.historyTop()->text == line;
            // After a burst, the last state seen lacks what the burst's keys did.
            if (!inBurst) {
                FUZZ_CHECK(std::string(line) == lastState.line.substr(0, std::strlen(line)),
                           "accepted text differs from the edit line");
                FUZZ_CHECK(stored == (lastState.len > 0), "accepted line stored: %d", stored);
            }
            FUZZ_CHECK(editor.historyCount() == countBefore + (stored ? 1 : 0),
                       "history of %d entries after %d", editor.historyCount(), countBefore);
            if (!stored) heapRelease(line);  // an empty line is not stored: the caller's
        } else {
            FUZZ_CHECK(editor.historyCount() == countBefore, "cancelled line stored");
        }
        FUZZ_CHECK(editor.historyCursor() == nullptr && !editor.hasScratch(),
                   "browsing still active after the line");
        checkHistory();
    }

    void checkHistory() {
        int n = 0;
        for (const HistoryNode* node = editor.historyTop(); node; node = node->prev, ++n) {
            // An entry keeps every byte of its line, zero bytes too, and its terminator.
            FUZZ_CHECK(node->text[node->length] == '\0' &&
                           std::strlen(node->text) <= std::size_t(node->length),
                       "history entry %d of length %d", n, node->length);
            FUZZ_CHECK(node->prev == nullptr || node->prev->next == node, "history links broken");
        }
        FUZZ_CHECK(n == editor.historyCount(), "%d entries, count %d", n, editor.historyCount());
    }

    // Runs at every getkey: checks what the previous key left, then hands out the next.
    void step(RecordingEditor& e) {
        const LineState state = e.state();
        lastState = state;
        screen->feed(e.output);
        extent = std::max(extent, state.len);
        const auto invariants = bufferInvariantsHold(state);
        FUZZ_CHECK(invariants, "%s", invariants.message());
        const auto shown = showsLine(*screen, prompt, state.line, state.pos, 0,
                                     static_cast<int>(std::string(prompt).size()) + extent + 2);
        FUZZ_CHECK(shown, "%s", shown.message());
        if (e.keysLeft() > 0) return;  // inside a burst
        if (in.remaining_bytes() == 0 || state.len > longestLine) throw ScriptExhausted();
        inBurst = in.ConsumeIntegralInRange(0, 15) == 0;
        e.typedAhead = inBurst;
        if (inBurst) {
            // Typed characters, then another key that ends the run.
            std::vector<KeyCode> keys(in.ConsumeIntegralInRange(1, 40));
            for (KeyCode& k : keys) k = typedKey(in);
            const KeyCode last = nextKey(in);
            if (last != interruptKey) keys.push_back(last);
            e.setScript(keys);
            return;
        }
        const KeyCode next = nextKey(in);
        if (fuzzTracing())
            std::fprintf(stderr, "pos %d len %d, key 0x%X\n", state.pos, state.len, next);
        if (next == interruptKey) throw LineInterrupted();
        e.setScript({next});
    }

    FuzzedDataProvider& in;
    FakeFindLayer layer;
    platform::ScopedFindLayer installed;
    RecordingEditor editor;
    std::unique_ptr<VirtualScreen> screen;
    LineState lastState;
    int extent = 0;
    bool ranOut = false;
    bool inBurst = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    Session session(in);
    session.play();
    return 0;
}
