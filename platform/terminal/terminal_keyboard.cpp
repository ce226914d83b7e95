#include "platform/terminal/terminal_keyboard.h"

#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "common/char_class.h"
#include "platform/terminal/shared_stdin.h"
#include "platform/terminal/signal_capture.h"

namespace platform {

namespace {

// The rest of a sequence the terminal has begun comes at once, but a slow line may
// split it; it is given at least this long.
constexpr int sequenceDelay = 100;

long long nowMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

int escapeDelayFromEnvironment() {
    const char* value = std::getenv("QUORLINE_ESC_DELAY");
    if (!value || !*value) return TerminalKeyboard::defaultEscapeDelay;
    char* end = nullptr;
    long delay = std::strtol(value, &end, 10);
    if (*end || delay < 0 || delay > 10000) return TerminalKeyboard::defaultEscapeDelay;
    return static_cast<int>(delay);
}

TerminalKeyboard::TerminalKeyboard() : decoder(*this) {
    terminal = isatty(descriptor) == 1;
    setCodeset(codesetFromEnvironment());
    escapeDelay = escapeDelayFromEnvironment();
}

void TerminalKeyboard::setCodeset(const Codeset& codeset) {
    transcoder = std::make_unique<InputTranscoder>(codeset, callerTakesLocaleText());
}

void TerminalKeyboard::attach(int fd) {
    descriptor = fd < 0 ? 0 : fd;
    terminal = isatty(descriptor) == 1;
    chunkStart = chunkEnd = 0;
    decoder.expire();  // an Esc it held is dropped with the other keys
    decoder.restart();
    keys.clear();
    pastes.clear();
    recentRaw.clear();
    takenRaw = 0;
    heldLead = owedByte = -1;
    transcoder->reset();
    ended = false;
    afterCarriageReturn = false;
    reportOutstanding = false;
    decoder.expectCursorReport(false);
}

bool TerminalKeyboard::hasPendingInput() const {
    return !keys.empty() || heldLead >= 0 || owedByte >= 0 || chunkStart < chunkEnd ||
           (sharesStream() && streamBuffered() > 0);
}

bool TerminalKeyboard::keyReady() {
    if (keys.empty()) decodeChunk();
    return !keys.empty();
}

void TerminalKeyboard::text(unsigned char byte) {
    const bool lineFeedOfPair = foldCrLf && afterCarriageReturn && byte == '\n';
    afterCarriageReturn = byte == '\r';
    if (lineFeedOfPair) return;
    converted.clear();
    if (transcoder->feed(byte, converted)) refused();
    for (char c : converted) addCharacterByte(static_cast<unsigned char>(c));
}

// A lead byte and the byte after it, whatever it is, are one key.
void TerminalKeyboard::addCharacterByte(unsigned char byte) {
    if (heldLead >= 0) {
        pushCharacter(heldLead * 256 + byte);
        heldLead = -1;
    } else if (isSjisLeadByte(byte)) {
        heldLead = byte;
    } else {
        pushKey(byte);
    }
}

// A mark read with the character before it, still queued (a paste without marks, keys
// typed ahead), makes one character with it.
void TerminalKeyboard::pushCharacter(KeyCode key) {
    if (!keys.empty())
        if (const KeyCode both = transcoder->combine(keys.back().key, key)) {
            keys.back() = {both, recentRaw.size()};
            return;
        }
    pushKey(key);
}

namespace {

KeyCode keyOfCharacter(const std::string& text, std::size_t at) {
    const auto first = static_cast<unsigned char>(text[at]);
    return at + 1 < text.size() ? first * 256 + static_cast<unsigned char>(text[at + 1]) : first;
}

}  // namespace

// Pasted bytes are characters, whatever they are (Tab, Esc, control bytes); a line end
// (CR, LF, CR LF) closes the piece so that it accepts the line.
void TerminalKeyboard::pasted(unsigned char byte) {
    const bool lineFeedOfPair = afterCarriageReturn && byte == '\n';
    afterCarriageReturn = byte == '\r';
    if (lineFeedOfPair) return;
    if (pastes.empty() || !pastes.back().open) {
        pastes.emplace_back();
        pushKey(pastedTextKey);
    }
    PastePiece& piece = pastes.back();
    if (byte == '\r' || byte == '\n') {
        piece.endsLine = true;
        piece.open = false;
    } else if (byte != 0) {
        converted.clear();
        if (transcoder->feed(byte, converted)) refused();
        const KeyCode both = converted.empty() || piece.lastStart >= piece.text.size()
                                 ? 0
                                 : transcoder->combine(keyOfCharacter(piece.text, piece.lastStart),
                                                       keyOfCharacter(converted, 0));
        if (both != 0) {
            piece.text.resize(piece.lastStart);
            piece.text += static_cast<char>(both >> 8);
            piece.text += static_cast<char>(both & 0xFF);
        } else if (!converted.empty()) {
            piece.lastStart = piece.text.size();
            piece.text += converted;
        }
    }
    piece.rawEnd = recentRaw.size();
    if (!keys.empty() && keys.back().key == pastedTextKey) keys.back().rawEnd = piece.rawEnd;
}

void TerminalKeyboard::pasteEnded() {
    afterCarriageReturn = false;
    transcoder->reset();
    if (!pastes.empty()) {
        pastes.back().open = false;
        pastes.back().rawEnd = recentRaw.size();
    }
}

bool TerminalKeyboard::takePaste(std::string& text) {
    text.clear();
    if (pastes.empty()) return false;
    // A paste read in several chunks is still one piece: the rest follows at once.
    try {
        while (pastes.size() == 1 && pastes.front().open && !ended) fill();
    } catch (const InputEnded&) {
    }
    PastePiece piece = std::move(pastes.front());
    pastes.pop_front();
    takenRaw = std::max(takenRaw, piece.rawEnd);
    text = std::move(piece.text);
    return piece.endsLine;
}

void TerminalKeyboard::extended(int scanCode) {
    afterCarriageReturn = false;
    transcoder->reset();
    if (heldLead >= 0) addCharacterByte(0);  // as the PC's zero byte would have paired
    pushKey(extendedKey(scanCode));
}

void TerminalKeyboard::cursorReport(int row, int column) {
    // The answer is nobody's input: its bytes are not handed back.
    const std::size_t start = recentRaw.rfind('\33');
    if (start != std::string::npos && start >= takenRaw) recentRaw.erase(start);
    reportOutstanding = false;
    reported = {row, column};
}

void TerminalKeyboard::decodeChunk() {
    while (chunkStart < chunkEnd) {
        const unsigned char byte = chunk[chunkStart++];
        recentRaw += static_cast<char>(byte);
        decoder.feed(byte);
    }
}

bool TerminalKeyboard::keysQueued() const {
    return !keys.empty() || chunkStart < chunkEnd;
}

// A resize is taken when no key waits: the keys typed before it are handed out first,
// and the round trip that asks where the cursor went never holds them up.
bool TerminalKeyboard::takeResize() {
    if (keysQueued()) {
        resizeWaiting = true;
        return false;
    }
    resizeWaiting = false;
    if (resizeHook) resizeHook();
    return keysQueued();
}

bool TerminalKeyboard::readable() const {
    pollfd watched{descriptor, POLLIN, 0};
    return ::poll(&watched, 1, 0) > 0;
}

bool TerminalKeyboard::waitForInput(int milliseconds) {
    if (sharesStream() && streamBuffered() > 0) return true;
    long long deadline = milliseconds < 0 ? 0 : nowMilliseconds() + milliseconds;
    if (resizeWaiting && !keysQueued() && takeResize()) return true;
    for (;;) {
        int left = -1;
        if (milliseconds >= 0) left = static_cast<int>(std::max(0LL, deadline - nowMilliseconds()));
        if (left != 0 && beforeWait) beforeWait();
        pollfd watched[2] = {{descriptor, POLLIN, 0}, {SignalCapture::pipeDescriptor(), POLLIN, 0}};
        int count = interruptible && watched[1].fd >= 0 ? 2 : 1;
        int ready = ::poll(watched, count, left);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return true;  // let the read report the error
        if (count == 2 && (watched[1].revents & POLLIN)) {
            int sig = SignalCapture::takeRecorded();
            if (sig == SIGWINCH) {
                if (takeResize() || resizeWaiting) return true;  // keys to hand out first
                continue;
            }
            if (sig == SIGTSTP || sig == SIGCONT) {
                if (jobControlHook) jobControlHook(sig);
                if (keysQueued()) return true;  // read while the hook asked the terminal
                continue;
            }
            if (sig != 0) throw InputInterrupted(sig);
        }
        if (watched[0].revents) return true;
        if (ready == 0) return false;
    }
}

bool TerminalKeyboard::readChunk() {
    if (sharesStream()) {
        if (const std::size_t n = takeFromStream(chunk, chunkSize)) {
            chunkStart = 0;
            chunkEnd = n;
            return true;
        }
    }
    for (;;) {
        ssize_t n = ::read(descriptor, chunk, chunkSize);
        ++reads;
        if (n > 0) {
            chunkStart = 0;
            chunkEnd = static_cast<std::size_t>(n);
            return true;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            waitForInput(-1);
            continue;
        }
        return false;
    }
}

void TerminalKeyboard::fill() {
    if (chunkStart < chunkEnd) return decodeChunk();
    if (ended) throw InputEnded();
    if (!decoder.betweenKeys()) {
        int delay =
            decoder.awaitsEscapeDecision() ? escapeDelay : std::max(escapeDelay, sequenceDelay);
        if (!waitForInput(delay)) return decoder.expire();
    } else {
        // Input already waiting is read without writing out first: a paste shares writes.
        // A signal is taken even then, so that endless input cannot hold it off.
        if (!waitForInput(0)) waitForInput(-1);
    }
    if (!keys.empty()) return;
    if (chunkStart < chunkEnd) return decodeChunk();
    if (!readChunk()) {
        ended = true;
        decoder.expire();  // an Esc read just before the end is still a key
        transcoder->reset();
        if (keys.empty()) throw InputEnded();
        return;
    }
    decodeChunk();
}

KeyCode TerminalKeyboard::readKey() {
    // Keys read ahead (fifty Tabs, each a long search) do not hold off an interrupt.
    if (interruptible && SignalCapture::anyRecorded()) waitForInput(0);
    while (keys.empty()) fill();
    const QueuedKey queued = keys.front();
    keys.pop_front();
    takenRaw = queued.rawEnd;
    forgetTakenRaw();
    return queued.key;
}

namespace {

// The bytes a string's buffer held beyond its text as well: resize writes zeros over them.
void wipeWhole(std::string& bytes) {
    explicit_bzero(bytes.data(), bytes.size());
    bytes.resize(bytes.capacity());
    bytes.clear();
}

}  // namespace

void TerminalKeyboard::forgetKeysTaken() {
    explicit_bzero(chunk, chunkStart < chunkEnd ? chunkStart : sizeof chunk);
    if (recentRaw.empty()) wipeWhole(recentRaw);
    wipeWhole(converted);
}

// Once nothing waits, the bytes decoded so far all made keys handed out.
void TerminalKeyboard::forgetTakenRaw() {
    if (!keys.empty() || heldLead >= 0 || !decoder.idle() || transcoder->midCharacter()) return;
    recentRaw.clear();
    takenRaw = 0;
}

namespace {

// CR as LF, a CR LF (pasted) as one LF: each line ends once.
std::string carriageReturnsAsLineFeeds(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        out += bytes[i] == '\r' ? '\n' : bytes[i];
    }
    return out;
}

}  // namespace

void TerminalKeyboard::handBackUnread(bool carriageReturnAsLineFeed) {
    if (!sharesStream()) return;
    // The rest of a paste is still pasted when it is read again.
    const bool piecesLeft = !pastes.empty();
    std::string unread = recentRaw.substr(std::min(takenRaw, recentRaw.size()));
    unread.append(reinterpret_cast<const char*>(chunk) + chunkStart, chunkEnd - chunkStart);
    if (carriageReturnAsLineFeed) unread = carriageReturnsAsLineFeeds(unread);
    handBackToStream(reinterpret_cast<const unsigned char*>(unread.data()), unread.size());
    chunkStart = chunkEnd = 0;
    keys.clear();
    recentRaw.clear();
    takenRaw = 0;
    heldLead = -1;
    pastes.clear();
    decoder.reset();
    if (piecesLeft && !unread.empty()) decoder.resumePaste();
    transcoder->reset();
    afterCarriageReturn = false;
}

// The PC keyboard's bytes of a key: 0 and the scan code, or lead and trail byte.
int TerminalKeyboard::readByte() {
    if (owedByte >= 0) {
        const int byte = owedByte;
        owedByte = -1;
        return byte;
    }
    const KeyCode key = readKey();
    if (key < extendedKeyBase) return key;
    owedByte = key & 0xFF;
    return key < keyTableSize ? 0 : key >> 8;
}

TerminalKeyboard::CursorPlace TerminalKeyboard::awaitCursorReport(int milliseconds) {
    reportOutstanding = true;
    reported = {};
    decoder.expectCursorReport(true);
    long long deadline = nowMilliseconds() + milliseconds;
    while (reportOutstanding && !ended) {
        if (chunkStart < chunkEnd) {
            decodeChunk();
            continue;
        }
        long long left = deadline - nowMilliseconds();
        if (left <= 0 || !waitForInput(static_cast<int>(left))) break;
        // The wait may end for keys already queued: a read then would block.
        if (readable() && !readChunk()) ended = true;
    }
    return reportOutstanding ? CursorPlace{} : reported;
}

TerminalKeyboard& terminalKeyboard() {
    static TerminalKeyboard keyboard;
    return keyboard;
}

Keyboard& keyboard() {
    return terminalKeyboard();
}

}  // namespace platform
