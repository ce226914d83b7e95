// Lines that are data: from a pipe or a file, or from a plain terminal's own line editing.
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "common/char_class.h"
#include "platform/console.h"
#include "platform/encoding/iconv_handle.h"
#include "platform/terminal/shared_stdin.h"
#include "platform/terminal/signal_capture.h"
#include "platform/terminal/terminal_keyboard.h"
#include "terminal_model/char_width.h"
#include "terminal_model/data_text.h"
#include "terminal_model/output_encoder.h"

namespace platform {

namespace {

bool plainTerminalNamed(const char* term) {
    return term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0;
}

void writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            return;
    }
}

void writePlainText(const char* text) {
    const OutputEncoder encoder(codesetFromEnvironment(), ambiguousWidthFromEnvironment());
    std::string out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    for (std::size_t at = 0; p[at] != 0;) {
        const int length = isSjisLeadByte(p[at]) && p[at + 1] != 0 ? 2 : 1;
        encoder.characterOrControl(p + at, length, out);
        at += static_cast<std::size_t>(length);
    }
    writeAll(STDOUT_FILENO, out);
}

// On a plain terminal the wait for its line takes the signal keys as a wait for a key does:
// intr and quit end the call (the host's handler would let the read go on), susp stops.
// They are taken before the prompt shows, so that an intr typed as soon as it shows ends
// the call too.
void awaitTerminalLine(const char* prompt) {
    if (!terminalKeyboard().readsTerminal()) return;
    SignalCapture signals;
    if (prompt != nullptr) writePlainText(prompt);
    if (streamBuffered() > 0) return;
    for (;;) {
        pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0},
                             {SignalCapture::pipeDescriptor(), POLLIN, 0}};
        const int count = watched[1].fd >= 0 ? 2 : 1;
        if (::poll(watched, count, -1) < 0) {
            if (errno == EINTR) continue;
            return;  // the read reports it
        }
        if (count == 2 && (watched[1].revents & POLLIN)) {
            const int sig = SignalCapture::takeRecorded();
            if (sig == SIGTSTP) {
                signals.stopAsBefore();
            } else if (sig != 0 && sig != SIGWINCH && sig != SIGCONT) {
                throw InputInterrupted(sig);
            }
            continue;
        }
        if (watched[0].revents) return;
    }
}

}  // namespace

// Decided by what the keyboard reads: standard input, or what a test attached.
InputMode inputMode() {
    if (!terminalKeyboard().readsTerminal()) return InputMode::data;
    return plainTerminalNamed(std::getenv("TERM")) ? InputMode::plainTerminal : InputMode::keys;
}

std::string readDataLineAsIs(const char* prompt) {
    awaitTerminalLine(prompt);
    std::string line;
    if (!readStreamLine(line)) throw InputEnded();
    return line;
}

std::string readDataLine(const char* prompt) {
    std::string line = readDataLineAsIs(prompt);
    if (isAsciiText(line.data(), line.size())) return line;  // as the transcoder leaves it
    // One for the process, as the locale of its environment is.
    static Codeset codeset = codesetFromEnvironment();
    static DataTranscoder transcoder(codeset);
    std::string sjis;
    sjis.reserve(line.size());
    transcoder.convert(line, sjis);
    return sjis;
}

EchoHidden::EchoHidden() {
    termios modes{};
    if (!terminalKeyboard().readsTerminal() || tcgetattr(STDIN_FILENO, &modes) != 0) return;
    saved = modes.c_lflag;
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    hidden = tcsetattr(STDIN_FILENO, TCSANOW, &modes) == 0;
}

EchoHidden::~EchoHidden() {
    termios modes{};
    if (!hidden || tcgetattr(STDIN_FILENO, &modes) != 0) return;
    modes.c_lflag = static_cast<tcflag_t>(saved);
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    writeAll(STDOUT_FILENO, "\n");
}

}  // namespace platform
