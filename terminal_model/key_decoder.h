#pragma once

#include <cstddef>

// Turns the bytes a terminal sends into the keyboard's key bytes: escape sequences
// (grammar in key_sequences.cpp) become a PC scan code, the erase character becomes
// 8, everything else passes on as text for the input encoding.
namespace platform {

class KeySink {
  public:
    virtual ~KeySink() = default;
    virtual void text(unsigned char byte) = 0;  // a byte in the terminal's codeset
    virtual void extended(int scanCode) = 0;    // a key without a character
    virtual void cursorReport(int row, int column) = 0;
    // A byte between the terminal's paste marks (bracketed paste), and the end mark.
    virtual void pasted(unsigned char byte) { text(byte); }
    virtual void pasteEnded() {}
};

class KeyDecoder {
  public:
    explicit KeyDecoder(KeySink& sink) : sink(sink) {}

    void setEraseByte(int byte) { eraseByte = byte; }
    // While set, ESC [ row ; column R is taken as the answer to ESC [ 6 n.
    void expectCursorReport(bool expect) { reportExpected = expect; }

    void feed(unsigned char byte);
    // No further byte came in time: a lone Esc is the Esc key, a sequence cut short
    // is dropped.
    void expire();
    // Forgets a sequence begun, giving nothing; inside a paste, the rest is still pasted.
    void reset() { state = pasting() ? State::paste : State::ground; }
    void resumePaste() { state = State::paste; }
    // Back to the start, a paste under way forgotten too (another input).
    void restart() {
        state = State::ground;
        pasteMatched = 0;
    }
    bool pasting() const { return state == State::paste; }

    // An Esc has been read and may still start a sequence.
    bool awaitsEscapeDecision() const {
        return state == State::escape || state == State::escapeEscape;
    }
    // Inside a sequence whose rest should follow at once.
    bool insideSequence() const { return state != State::ground && !awaitsEscapeDecision(); }
    bool idle() const { return state == State::ground; }
    // Waiting for keys, not for the rest of a sequence: also in a paste between its bytes.
    bool betweenKeys() const { return idle() || (pasting() && pasteMatched == 0); }

  private:
    enum class State {
        ground,
        escape,
        escapeEscape,
        csi,
        csiLinux,
        ss3,
        string,
        stringEscape,
        paste
    };
    static constexpr int maxParams = 8;

    void startSequence(State next);
    void onEscape(unsigned char byte);
    void onEscapeEscape(unsigned char byte);
    void onParameters(unsigned char byte);
    void onLinux(unsigned char byte);
    void onString(unsigned char byte);
    void onStringEscape(unsigned char byte);
    void onPasted(unsigned char byte);
    void givePartialPasteEnd();
    void dispatchCsi(int final);
    void dispatchSs3(int final);
    void emitKey(int key, int modifiers);  // key: a keys::Key
    int modifierParam(int index) const;
    void abandon(unsigned char byte);

    KeySink& sink;
    State state = State::ground;
    int eraseByte = 0x7F;
    bool reportExpected = false;
    bool altPrefix = false;      // ESC ESC before the sequence
    bool privateMarker = false;  // "<=>?" among the parameters: not a key
    bool intermediate = false;
    int params[maxParams] = {};
    int paramCount = 0;
    bool digitSeen = false;
    std::size_t pasteMatched = 0;  // bytes of the paste's end mark seen so far
};

}  // namespace platform
