/*
 * Replaces the platform's standard output and keyboard with objects that work on one shared
 * RecordingConsole. Each write goes both to the byte log and to the OutputRecorder, while reads
 * take bytes from the scripted queue. Writes, flushes and byte reads also append a letter to one
 * event string, so a test can check their relative order.
 */
#include "tests/console/recording_console.h"

#include "console/key_assembly.h"

namespace {

class RecordingStream : public platform::ConsoleStream {
  public:
    void putText(int byte) override {
        recording().output.putchr(byte);
        write(std::string(1, static_cast<char>(byte)));
    }
    void putBackspaces(int n) override {
        recording().output.backspace(n);
        // A count of zero or less adds no bytes and no 'w' event; a negative one would turn into a
        // huge string length.
        if (n > 0) write(std::string(n, '\b'));
    }
    void putLineFeed() override {
        // The recorder gets a carriage return as well, but the byte log keeps a bare "\n".
        recording().output.sequence("\r\n");
        write("\n");
    }
    void putSequence(const char* seq) override {
        recording().output.sequence(seq);
        write(seq);
    }
    void writeText(const char* text) override {
        for (const char* c = text; *c != 0; ++c) recording().output.putchr(*c);
        write(text);
    }
    void flush() override {
        ++recording().flushes;
        recording().events += 'F';
    }
    void setLineBuffered(std::size_t) override {}

  private:
    static void write(const std::string& text) {
        recording().bytes += text;
        recording().events += 'w';
    }
};

class ScriptedKeyboard : public platform::Keyboard {
  public:
    int readByte() override {
        auto& keys = recording().keys;
        // Throwing before the 'K' is logged means that an exhausted script leaves no read event,
        // and a test that reads too far ends instead of hanging.
        if (keys.empty()) throw platform::InputEnded();
        recording().events += 'K';
        const int byte = keys.front();
        keys.pop_front();
        return byte;
    }
    KeyCode readKey() override {
        // Each byte of a key passes through readByte, so a two-byte key logs "KK".
        return assembleKey([this] { return readByte(); });
    }
    bool hasPendingInput() const override { return !recording().keys.empty(); }
    bool keyReady() override { return recording().typedAhead && !recording().keys.empty(); }
    void attach(int) override {}
};

}  // namespace

RecordingConsole& recording() {
    static RecordingConsole console;
    return console;
}

namespace platform {

ConsoleStream& standardOutput() {
    static RecordingStream stream;
    return stream;
}

Keyboard& keyboard() {
    static ScriptedKeyboard scripted;
    return scripted;
}

}  // namespace platform
