// Editor benchmark: drives readLine through a console that discards its output and
// reports time per key, so that growth with the size of the task shows.
//   typing   N keys typed at the end of the line, then Enter
//   recall   N Up presses through a history of N entries, then Esc
//   initial  an initial text of N bytes shown, End, Enter
//   atstart  N keys typed at the start of an N-byte line (the rest redrawn after each)
//   left     Left in an N-byte line, timed from the first key to the last
//   backsp   Backspace at the end of an N-byte line, timed the same way
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/key_names.h"
#include "editor/line_input.h"

namespace {

// Plays a fixed key sequence: `count` times `repeated`, then `last`.
class NullEditor : public LineInput {
  public:
    void play(KeyCode repeatedKey, long count, KeyCode lastKey) {
        repeated = repeatedKey;
        remaining = count;
        last = lastKey;
    }
    KeyCode getkey() override { return remaining-- > 0 ? repeated : last; }
    void putchr(int) override { ++bytesWritten; }
    void backspace(int n) override { bytesWritten += n > 0 ? n : 0; }

    long bytesWritten = 0;

  private:
    KeyCode repeated = 'a';
    long remaining = 0;
    KeyCode last = key::enter;
};

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void report(const char* scenario, long size, double seconds, long units) {
    std::printf("%-8s %9ld  %9.3f ms  %8.1f ns per key\n", scenario, size, seconds * 1e3,
                seconds * 1e9 / static_cast<double>(units));
}

void typing(long keys) {
    NullEditor editor;
    editor.play('a', keys, key::enter);
    const auto start = Clock::now();
    const char* line = editor.readLine(nullptr);
    const double seconds = secondsSince(start);
    if (line == nullptr || static_cast<long>(std::strlen(line)) != keys) std::puts("wrong line");
    report("typing", keys, seconds, keys + 1);
}

void recall(long entries) {
    NullEditor editor;
    for (long i = 0; i < entries; ++i) {
        const std::string text = "entry " + std::to_string(i);
        editor.play(0, 0, key::enter);
        editor.readLine(text.c_str());
    }
    editor.play(key::up, entries, key::esc);
    const auto start = Clock::now();
    editor.readLine("typed");
    report("recall", entries, secondsSince(start), entries + 1);
}

void initial(long bytes) {
    NullEditor editor;
    const std::string text(bytes, 'i');
    editor.play(key::end, 1, key::enter);
    const auto start = Clock::now();
    const char* line = editor.readLine(text.c_str());
    const double seconds = secondsSince(start);
    if (line == nullptr || static_cast<long>(std::strlen(line)) != bytes) std::puts("wrong line");
    report("initial", bytes, seconds, bytes);
}

// Home first, then the keys: a script of two parts.
class StartEditor : public NullEditor {
  public:
    KeyCode getkey() override {
        if (!homePressed) {
            homePressed = true;
            return key::home;
        }
        return NullEditor::getkey();
    }

  private:
    bool homePressed = false;
};

void atStart(long bytes) {
    StartEditor editor;
    const std::string text(bytes, 'i');
    editor.play('a', bytes, key::enter);
    const auto start = Clock::now();
    const char* line = editor.readLine(text.c_str());
    const double seconds = secondsSince(start);
    if (line == nullptr || static_cast<long>(std::strlen(line)) != 2 * bytes)
        std::puts("wrong line");
    report("atstart", bytes, seconds, bytes);
    std::printf("%-8s %9ld  %9.1f ns per byte written\n", "", editor.bytesWritten,
                seconds * 1e9 / static_cast<double>(editor.bytesWritten));
}

// Times the keys alone: from handing out the first key to handing out the one after the
// last, so that showing the initial text is not counted.
class KeyTimingEditor : public NullEditor {
  public:
    KeyCode getkey() override {
        const KeyCode key = NullEditor::getkey();
        ++handedOut;
        if (handedOut == 1) first = Clock::now();
        last = Clock::now();
        return key;
    }
    double keySeconds() const { return std::chrono::duration<double>(last - first).count(); }

  private:
    long handedOut = 0;
    Clock::time_point first, last;
};

// Keys enough to be timed, each of them doing its work: Backspace never runs out of line.
void perKey(const char* scenario, KeyCode key, long bytes) {
    const long keys = bytes / 2 < 2000 ? bytes / 2 : 2000;
    KeyTimingEditor editor;
    const std::string text(bytes, 'i');
    editor.play(key, keys, key::esc);
    editor.readLine(text.c_str());
    report(scenario, bytes, editor.keySeconds(), keys);
}

}  // namespace

int main(int argc, char** argv) {
    // "perkey": Left and Backspace alone, at 1 KB and 1 MB, for the peer benchmark's targets.
    if (argc > 1 && std::strcmp(argv[1], "perkey") == 0) {
        for (long n : {1000L, 1000000L}) {
            for (int run = 0; run < 3; ++run) perKey("left", key::left, n);
            for (int run = 0; run < 3; ++run) perKey("backsp", key::backspace, n);
        }
        return 0;
    }
    // Each size runs three times: the first run after a large release also pays for the
    // heap tidying up after the previous scenario.
    std::puts("scenario      size       time        per key (per byte for initial)");
    for (long n : {1000L, 10000L, 100000L, 1000000L})
        for (int run = 0; run < 3; ++run) typing(n);
    for (long n : {1000L, 10000L, 100000L})
        for (int run = 0; run < 3; ++run) recall(n);
    for (long n : {1000L, 10000L, 100000L, 1000000L})
        for (int run = 0; run < 3; ++run) initial(n);
    for (long n : {2000L, 10000L})
        for (int run = 0; run < 3; ++run) atStart(n);
    for (long n : {1000L, 100000L, 1000000L})
        for (int run = 0; run < 3; ++run) perKey("left", key::left, n);
    for (long n : {10000L, 100000L, 1000000L})
        for (int run = 0; run < 3; ++run) perKey("backsp", key::backspace, n);
    return 0;
}
