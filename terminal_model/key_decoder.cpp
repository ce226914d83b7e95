#include "terminal_model/key_decoder.h"

#include "terminal_model/key_sequences.h"

namespace platform {

namespace {
constexpr unsigned char esc = 0x1B;
constexpr unsigned char bel = 0x07;
// Bracketed paste: the terminal wraps pasted text in CSI 200 ~ and CSI 201 ~.
constexpr int pasteStartParam = 200;
constexpr char pasteEnd[] = "\33[201~";
constexpr std::size_t pasteEndLength = sizeof pasteEnd - 1;
// Ctrl-@ (Ctrl-Space) sends a zero byte, which the keyboard's readers take as the start of
// a key without a character; the PC reported it as such a key, with scan code 3.
constexpr int ctrlAtScanCode = 0x03;
constexpr int paramLimit = 100000;  // keeps an endless digit run from overflowing
}  // namespace

void KeyDecoder::feed(unsigned char byte) {
    switch (state) {
        case State::ground:
            if (byte == esc)
                state = State::escape;
            else if (byte == 0)
                sink.extended(ctrlAtScanCode);
            else
                sink.text(byte == eraseByte ? 8 : byte);
            return;
        case State::escape:
            onEscape(byte);
            return;
        case State::escapeEscape:
            onEscapeEscape(byte);
            return;
        case State::csi:
        case State::ss3:
            onParameters(byte);
            return;
        case State::csiLinux:
            onLinux(byte);
            return;
        case State::string:
            onString(byte);
            return;
        case State::stringEscape:
            onStringEscape(byte);
            return;
        case State::paste:
            onPasted(byte);
            return;
    }
}

// Every byte is text up to the end mark; a mark begun but broken is text too.
void KeyDecoder::onPasted(unsigned char byte) {
    if (byte == static_cast<unsigned char>(pasteEnd[pasteMatched])) {
        if (++pasteMatched < pasteEndLength) return;
        pasteMatched = 0;
        state = State::ground;
        return sink.pasteEnded();
    }
    givePartialPasteEnd();
    if (byte == static_cast<unsigned char>(pasteEnd[0])) {
        pasteMatched = 1;
        return;
    }
    sink.pasted(byte);
}

void KeyDecoder::givePartialPasteEnd() {
    for (std::size_t i = 0; i < pasteMatched; ++i)
        sink.pasted(static_cast<unsigned char>(pasteEnd[i]));
    pasteMatched = 0;
}

void KeyDecoder::expire() {
    if (state == State::paste) return givePartialPasteEnd();  // the paste goes on
    if (state == State::escape || state == State::escapeEscape) {
        sink.text(esc);
        if (state == State::escapeEscape) sink.text(esc);
    }
    state = State::ground;
}

void KeyDecoder::startSequence(State next) {
    state = next;
    privateMarker = intermediate = digitSeen = false;
    paramCount = 0;
    for (int& value : params) value = 0;
}

void KeyDecoder::onEscape(unsigned char byte) {
    altPrefix = false;
    if (byte == '[') return startSequence(State::csi);
    if (byte == 'O') return startSequence(State::ss3);
    if (byte == esc) {
        state = State::escapeEscape;
        return;
    }
    if (keys::opensControlString(byte)) {
        state = State::string;
        return;
    }
    state = State::ground;
    int scan = keys::altScanCode(byte == eraseByte ? 0x7F : byte);
    if (scan) return sink.extended(scan);
    if (byte >= 0x20 && byte < 0x7F) return;  // Alt with a character the PC lacks
    // Esc, then a byte that starts nothing: both are keys.
    sink.text(esc);
    feed(byte);
}

void KeyDecoder::onEscapeEscape(unsigned char byte) {
    if (byte == '[' || byte == 'O') {
        startSequence(byte == '[' ? State::csi : State::ss3);
        altPrefix = true;
        return;
    }
    // The first Esc was a key of its own; the second one starts afresh.
    sink.text(esc);
    state = State::escape;
    feed(byte);
}

void KeyDecoder::onParameters(unsigned char byte) {
    // Only ESC [ [ is the Linux console's form; after anything else '[' is a final byte.
    if (state == State::csi && byte == '[' && paramCount == 0 && !digitSeen && !intermediate &&
        !privateMarker) {
        state = State::csiLinux;
        return;
    }
    if (byte >= 0x30 && byte <= 0x3F) {
        if (byte <= '9') {
            if (paramCount == 0) paramCount = 1;
            int& value = params[paramCount - 1];
            if (value < paramLimit) value = value * 10 + (byte - '0');
            digitSeen = true;
        } else if (byte == ';' || byte == ':') {
            if (paramCount == 0) paramCount = 1;
            if (paramCount < maxParams) ++paramCount;
        } else {
            privateMarker = true;
        }
        return;
    }
    // rxvt's Shift forms end in '$' after one number; elsewhere '$' is an intermediate, as
    // in the mode reports ESC [ ? 1 ; 2 $ y, whose final must not reach the line.
    if (state == State::csi && byte == '$' && paramCount == 1 && digitSeen && !privateMarker &&
        !intermediate)
        return dispatchCsi(byte);
    if (byte >= 0x20 && byte <= 0x2F) {
        intermediate = true;
        return;
    }
    if (byte >= 0x40 && byte <= 0x7E) {
        state == State::csi ? dispatchCsi(byte) : dispatchSs3(byte);
        return;
    }
    if (byte == 0x7F) return;  // ignored inside a sequence, as a terminal does
    abandon(byte);
}

void KeyDecoder::onLinux(unsigned char byte) {
    if (byte >= 0x40 && byte <= 0x7E) {
        state = State::ground;
        emitKey(static_cast<int>(keys::keyForLinuxFunction(byte)), 0);
        return;
    }
    abandon(byte);
}

// Nothing of the string is kept: it costs no memory however long it is.
void KeyDecoder::onString(unsigned char byte) {
    if (byte == bel) state = State::ground;
    if (byte == esc) state = State::stringEscape;
}

// ESC \ ends the string; the ESC with anything else ends it unterminated and begins a
// sequence of its own (a second ESC begins it instead, as in a terminal's parser).
void KeyDecoder::onStringEscape(unsigned char byte) {
    if (byte == '\\')
        state = State::ground;
    else if (byte == esc)
        state = State::escape;
    else
        onEscape(byte);
}

// A byte the grammar does not allow ends the sequence: what came before is dropped and
// the byte is read anew, so a key typed after a broken sequence is not lost.
void KeyDecoder::abandon(unsigned char byte) {
    state = State::ground;
    feed(byte);
}

int KeyDecoder::modifierParam(int index) const {
    if (index >= paramCount || params[index] < 1) return 0;
    return params[index] - 1;
}

void KeyDecoder::emitKey(int key, int modifiers) {
    if (altPrefix) modifiers |= keys::altBit;
    int scan = keys::scanCodeFor(static_cast<keys::Key>(key), modifiers);
    if (scan) sink.extended(scan);
}

void KeyDecoder::dispatchCsi(int final) {
    state = State::ground;
    if (privateMarker || intermediate) return;
    if (final == 'R' && reportExpected && paramCount == 2) {
        reportExpected = false;
        return sink.cursorReport(params[0], params[1]);
    }
    if (final == '~' && paramCount == 1 && params[0] == pasteStartParam) {
        state = State::paste;
        pasteMatched = 0;
        return;
    }
    if (final == '~' || final == '$' || final == '^' || final == '@') {
        int implied = 0;
        int key = static_cast<int>(keys::keyForTilde(params[0], &implied));
        int modifiers = final == '~'   ? modifierParam(1)
                        : final == '$' ? keys::shiftBit
                        : final == '^' ? keys::ctrlBit
                                       : keys::ctrlBit | keys::shiftBit;
        return emitKey(key, implied | modifiers);
    }
    switch (final) {
        case 'a':
        case 'b':
        case 'c':
        case 'd':
            return emitKey(static_cast<int>(keys::keyForCsiFinal(final - 'a' + 'A')),
                           keys::shiftBit);
        default:
            break;
    }
    keys::Key key = keys::keyForCsiFinal(final);
    if (key == keys::Key::none) return;
    // ESC [ 1 ; M A carries the modifier second; old xterms sent ESC [ M A.
    int modifiers = paramCount >= 2 ? modifierParam(1) : params[0] > 1 ? modifierParam(0) : 0;
    emitKey(static_cast<int>(key), modifiers);
}

void KeyDecoder::dispatchSs3(int final) {
    state = State::ground;
    if (privateMarker || intermediate) return;
    if (int text = keys::keypadText(final)) return sink.text(static_cast<unsigned char>(text));
    if (final >= 'a' && final <= 'd')
        return emitKey(static_cast<int>(keys::keyForSs3Final(final - 'a' + 'A')), keys::ctrlBit);
    int modifiers = paramCount >= 2 ? modifierParam(1) : modifierParam(0);
    emitKey(static_cast<int>(keys::keyForSs3Final(final)), modifiers);
}

}  // namespace platform
