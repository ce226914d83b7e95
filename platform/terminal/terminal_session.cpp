#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "platform/console.h"
#include "platform/terminal/controlling_terminal.h"
#include "platform/terminal/fatal_signals.h"
#include "platform/terminal/raw_mode.h"
#include "platform/terminal/signal_capture.h"
#include "platform/terminal/terminal_keyboard.h"
#include "platform/terminal/terminal_output.h"
#include "terminal_model/char_width.h"

namespace platform {

namespace {

struct ScreenSize {
    int columns = 80;
    int rows = 25;
};

ScreenSize querySize(int outputFd, int inputFd) {
    ScreenSize size;
    for (int fd : {outputFd, inputFd}) {
        winsize ws{};
        if (ioctl(fd, TIOCGWINSZ, &ws) != 0) continue;
        if (ws.ws_col > 0) size.columns = ws.ws_col;
        if (ws.ws_row > 0) size.rows = ws.ws_row;
        break;
    }
    return size;
}

// What one session holds; destroyed in the reverse order of the members.
struct SessionState {
    std::unique_ptr<DrawOnKeyboardTerminal> drawing;
    std::unique_ptr<SignalCapture> signals;
    std::unique_ptr<RawMode> raw;
    std::unique_ptr<FatalSignals> fatal;
    ScreenSize size;
    int startColumn = 0;
    TerminalSession::ResizeHandler resizeHandler;
    std::function<void()> suspendHandler, resumeHandler;
    bool stoppedHere = false;  // the SIGCONT that follows our own stop is taken already
};

SessionState* current = nullptr;
std::vector<std::unique_ptr<SessionState>> sessions;  // nested sessions, innermost last

// Where the cursor is, as the terminal says; row and column 0 when it does not answer
// (a terminal that never did is not asked again). Only the keys' terminal is asked: the
// answer of any other would not be read, and would reach that terminal's next reader.
TerminalKeyboard::CursorPlace askCursorPlace(TerminalKeyboard& keyboard, TerminalOutput& output,
                                             bool rawMode) {
    if (!rawMode || !sameTerminal(output.fileDescriptor(), keyboard.fileDescriptor()) ||
        keyboard.cursorReportOutstanding())
        return {};
    static const char query[] = "\33[6n";
    output.writeRaw(query, sizeof query - 1);
    return keyboard.awaitCursorReport(keyboard.cursorReportTimeout());
}

// A cursor reported in the last column (xterm) or one past it (tmux) may be waiting to wrap
// (output filled the row), and the next character then goes to the next row, not where
// the report says. The line
// starts on a fresh row, where both cases agree; returns its 1-based column.
int startOnFreshRow(TerminalOutput& output) {
    static const char freshRow[] = "\r\n";
    output.writeRaw(freshRow, sizeof freshRow - 1);
    return 1;
}

bool resizing = false;
bool resizedAgain = false;

// From within a wait for a key. Asking where the cursor went waits too, and may meet
// another resize: that one is taken when this one is done.
void onWindowChange() {
    if (!current) return;
    if (resizing) {
        resizedAgain = true;
        return;
    }
    struct Busy {
        Busy() { resizing = true; }
        ~Busy() { resizing = false; }
    } busy;
    TerminalOutput& output = terminalOutput();
    TerminalKeyboard& keys = terminalKeyboard();
    do {
        resizedAgain = false;
        current->size = querySize(output.fileDescriptor(), keys.fileDescriptor());
        // Asked before the output takes the new width: what is still buffered was
        // written for the old one.
        const TerminalKeyboard::CursorPlace place =
            askCursorPlace(keys, output, current->raw->active());
        output.resize(current->size.columns, place.column - 1, place.row, current->size.rows);
        if (current->resizeHandler)
            current->resizeHandler(current->size.columns, current->size.rows, place.row);
        output.writeOut();
    } while (resizedAgain && current);
}

// While a line is read, the terminal marks what is pasted (bracketed paste).
void markPastes(const SessionState& session, TerminalOutput& output, bool on) {
    if (!session.raw->active() ||
        !sameTerminal(output.fileDescriptor(), terminalKeyboard().fileDescriptor()))
        return;
    output.writeRaw(on ? "\33[?2004h" : "\33[?2004l", 8);
}

// The terminal's susp key or a SIGTSTP: the terminal as the shell knows it while stopped.
// A SIGCONT (after our stop, or after a SIGSTOP from outside): raw again, line redrawn.
void onJobControlSignal(int sig) {
    if (!current) return;
    TerminalOutput& output = terminalOutput();
    TerminalKeyboard& keys = terminalKeyboard();
    if (sig == SIGTSTP) {
        if (current->suspendHandler) current->suspendHandler();
        markPastes(*current, output, false);
        output.writeOut();
        current->raw->leaveForNow();
        current->signals->stopAsBefore();
        current->stoppedHere = true;
    } else if (current->stoppedHere) {
        current->stoppedHere = false;
        return;
    }
    current->raw->enterAgain();
    // The line is drawn again on a fresh row, below whatever the shell wrote meanwhile.
    const TerminalKeyboard::CursorPlace place =
        askCursorPlace(keys, output, current->raw->active());
    int row = place.row;
    if (place.column != 1) {
        startOnFreshRow(output);
        if (row > 0) ++row;
    }
    current->size = querySize(output.fileDescriptor(), keys.fileDescriptor());
    output.setScreen(current->size.columns, 0);
    output.setRows(row > 0 ? current->size.rows : 0, row - 1);
    output.setHeight(current->size.rows);
    markPastes(*current, output, true);
    if (current->resumeHandler) current->resumeHandler();
    output.writeOut();
}

}  // namespace

TerminalSession::TerminalSession() {
    TerminalOutput& output = terminalOutput();
    TerminalKeyboard& keys = terminalKeyboard();
    output.writeOut();

    auto state = std::make_unique<SessionState>();
    Codeset codeset = codesetFromEnvironment();
    output.setCodeset(codeset, ambiguousWidthFromEnvironment());
    keys.setCodeset(codeset);
    keys.setEscapeDelay(escapeDelayFromEnvironment());

    state->drawing = std::make_unique<DrawOnKeyboardTerminal>(output, keys.fileDescriptor());
    state->signals = std::make_unique<SignalCapture>();
    state->raw = std::make_unique<RawMode>(keys.fileDescriptor());
    if (state->raw->active()) {
        const int outputFd = output.fileDescriptor();
        state->fatal = std::make_unique<FatalSignals>(
            keys.fileDescriptor(), state->raw->savedModes(), isatty(outputFd) ? outputFd : -1);
    }
    int erase = state->raw->eraseCharacter();
    keys.setEraseByte(erase >= 0 ? erase : 0x7F);
    keys.setCrLfFolding(!isatty(keys.fileDescriptor()));
    const TerminalKeyboard::CursorPlace place = askCursorPlace(keys, output, state->raw->active());
    int column = place.column, row = place.row;
    state->size = querySize(output.fileDescriptor(), keys.fileDescriptor());
    if (column >= state->size.columns) {
        column = startOnFreshRow(output);
        if (row > 0) ++row;  // the bottom row scrolls instead: the row is clamped
    }
    state->startColumn = column > 0 ? column - 1 : 0;
    output.setScreen(state->size.columns, state->startColumn);
    output.setRows(row > 0 ? state->size.rows : 0, row - 1);
    output.setHeight(state->size.rows);

    current = state.get();
    sessions.push_back(std::move(state));
    keys.setResizeHook(onWindowChange);
    keys.setJobControlHook(onJobControlSignal);
    if (sessions.size() == 1) markPastes(*current, output, true);
    // A paste shares writes: output waits while keys are there and goes out before the
    // keyboard blocks.
    output.setInputPending([&keys] { return keys.hasPendingInput(); });
    keys.setBeforeWait([&output] { output.writeOutDeferred(); });
    keys.setInterruptible(true);
}

TerminalSession::~TerminalSession() {
    TerminalOutput& output = terminalOutput();
    TerminalKeyboard& keys = terminalKeyboard();
    output.writeOut();

    std::unique_ptr<SessionState> state = std::move(sessions.back());
    sessions.pop_back();
    current = sessions.empty() ? nullptr : sessions.back().get();
    if (!current) {
        keys.setInterruptible(false);
        keys.setResizeHook(nullptr);
        keys.setJobControlHook(nullptr);
        keys.setBeforeWait(nullptr);
        keys.setRefusalHook(nullptr);
        output.setInputPending(nullptr);
    }
    if (!current) markPastes(*state, output, false);
    if (!current) {
        // What was typed ahead of this line is the next reader's, as the terminal in its
        // own modes would have given it.
        const tcflag_t input = state->raw->savedModes().c_iflag;
        keys.handBackUnread(state->raw->active() && (input & ICRNL) && !(input & IGNCR));
    }
    // Modes first: a fatal signal in between finds them put back already.
    state->raw.reset();
    state->fatal.reset();
    state->signals.reset();
    if (current) return;  // the outer session keeps catching
    // Signals that came after the last wait were not thrown: the host gets them now.
    std::vector<int> recorded;
    while (int sig = SignalCapture::takeRecorded())
        if (sig != SIGWINCH) recorded.push_back(sig);
    for (int sig : recorded) raise(sig);
}

int TerminalSession::columns() const {
    return current ? current->size.columns : 80;
}
int TerminalSession::rows() const {
    return current ? current->size.rows : 25;
}
int TerminalSession::startColumn() const {
    return current ? current->startColumn : 0;
}

void TerminalSession::onResize(ResizeHandler handler) {
    if (current) current->resizeHandler = std::move(handler);
}

void TerminalSession::onRefusedCharacter(std::function<void()> handler) {
    if (current) terminalKeyboard().setRefusalHook(std::move(handler));
}

void TerminalSession::onJobControl(std::function<void()> suspend, std::function<void()> resume) {
    if (!current) return;
    current->suspendHandler = std::move(suspend);
    current->resumeHandler = std::move(resume);
}

void raiseAgain(int sig) {
    if (current) current->signals->restore(sig);
    eraseStatusRowBeforeDefault(sig);
    raise(sig);
}

}  // namespace platform
