#pragma once

#include <deque>
#include <functional>
#include <memory>

#include "platform/console.h"
#include "platform/encoding/codeset.h"
#include "terminal_model/input_transcoder.h"
#include "terminal_model/key_decoder.h"

namespace platform {

// The keyboard over a file descriptor: reads in chunks of up to 4 KiB, decodes escape
// sequences and the terminal's codeset, and keeps whole keys, handed out as KeyCodes or
// byte by byte. While it waits it also watches the signal pipe.
class TerminalKeyboard : public Keyboard, private KeySink {
  public:
    static constexpr std::size_t chunkSize = 4096;
    static constexpr int defaultEscapeDelay = 50;  // milliseconds

    TerminalKeyboard();

    int readByte() override;
    KeyCode readKey() override;
    bool takePaste(std::string& text) override;
    void forgetKeysTaken() override;
    bool hasPendingInput() const override;
    bool keyReady() override;
    void attach(int fd) override;

    int fileDescriptor() const { return descriptor; }
    // Whether the descriptor is a terminal, as found when it was attached.
    bool readsTerminal() const { return terminal; }
    void setCodeset(const Codeset& codeset);
    void setEraseByte(int byte) { decoder.setEraseByte(byte); }
    void setEscapeDelay(int milliseconds) { escapeDelay = milliseconds; }
    // Whether outside signals end a wait (only during a session).
    void setInterruptible(bool on) { interruptible = on; }
    void setResizeHook(std::function<void()> hook) { resizeHook = std::move(hook); }
    // Called from within a wait with SIGTSTP or SIGCONT.
    void setJobControlHook(std::function<void(int)> hook) { jobControlHook = std::move(hook); }
    // Runs for a typed or pasted character the line cannot take (the bell).
    void setRefusalHook(std::function<void()> hook) { refusalHook = std::move(hook); }
    // Runs before each wait that may block, so that output put off meanwhile is shown.
    void setBeforeWait(std::function<void()> hook) { beforeWait = std::move(hook); }
    // Text files end lines with CR LF: read from one, the LF after a CR is dropped so that
    // each line ends once. A terminal in raw mode sends Enter as CR alone; Ctrl-J stays.
    void setCrLfFolding(bool on) { foldCrLf = on; }

    // Waits up to the time given for the answer to ESC [ 6 n, keeping keys typed
    // ahead; the 1-based place, or row and column 0 when none came (a late answer is
    // swallowed).
    struct CursorPlace {
        int row = 0, column = 0;
    };
    CursorPlace awaitCursorReport(int milliseconds);
    bool cursorReportOutstanding() const { return reportOutstanding; }
    // How long a session waits for that answer (tests on a loaded machine lengthen it).
    int cursorReportTimeout() const { return reportTimeout; }
    void setCursorReportTimeout(int milliseconds) { reportTimeout = milliseconds; }

    // Standard input is shared with the C stdin stream that REXX reads: what the stream
    // holds is read first, and at the end of a session the bytes not yet handed out as
    // keys go back into it, a CR as LF when the terminal's own mode makes it so (ICRNL).
    void handBackUnread(bool carriageReturnAsLineFeed);

    // Reads of the descriptor so far (benchmarks).
    long readCalls() const { return reads; }

  private:
    void text(unsigned char byte) override;
    void extended(int scanCode) override;
    void cursorReport(int row, int column) override;
    void addCharacterByte(unsigned char byte);
    void pushCharacter(KeyCode key);
    void refused() const {
        if (refusalHook) refusalHook();
    }
    void pasted(unsigned char byte) override;
    void pasteEnded() override;

    void fill();
    void decodeChunk();
    // Waits up to the time given (-1: for ever) for input; false on time-out. Takes
    // signals from the pipe meanwhile.
    bool waitForInput(int milliseconds);
    bool readChunk();  // false at end of input
    bool keysQueued() const;
    bool takeResize();  // true when keys came meanwhile
    bool readable() const;

    int descriptor = 0;
    bool terminal = false;
    unsigned char chunk[chunkSize];
    std::size_t chunkStart = 0, chunkEnd = 0;
    struct QueuedKey {
        KeyCode key;
        std::size_t rawEnd;  // in recentRaw, just past the bytes that made it
    };
    bool sharesStream() const { return descriptor == 0; }
    void pushKey(KeyCode key) { keys.push_back({key, recentRaw.size()}); }
    void forgetTakenRaw();

    std::deque<QueuedKey> keys;
    // Pasted text, one piece for each pastedTextKey queued, in order; the last one open
    // while the paste goes on and no line end has come.
    struct PastePiece {
        std::string text;
        bool endsLine = false;
        bool open = true;
        std::size_t rawEnd = 0;
        std::size_t lastStart = 0;  // of its last character, for a mark after it
    };
    std::deque<PastePiece> pastes;
    // The bytes decoded since nothing waited, and how many of them made keys handed out.
    std::string recentRaw;
    std::size_t takenRaw = 0;
    int heldLead = -1;  // a Shift_JIS lead byte whose trail byte has not come yet
    int owedByte = -1;  // the second byte of the key readByte split
    KeyDecoder decoder;
    std::unique_ptr<InputTranscoder> transcoder;
    std::string converted;
    int escapeDelay = defaultEscapeDelay;
    bool interruptible = false;
    bool foldCrLf = false;
    bool afterCarriageReturn = false;
    bool ended = false;
    bool reportOutstanding = false;
    CursorPlace reported;
    int reportTimeout = 100;
    std::function<void()> resizeHook;
    bool resizeWaiting = false;  // a resize put off behind queued keys
    std::function<void()> beforeWait;
    std::function<void(int)> jobControlHook;
    std::function<void()> refusalHook;
    long reads = 0;
};

TerminalKeyboard& terminalKeyboard();

// QUORLINE_ESC_DELAY in milliseconds (0 to 10000), else the default.
int escapeDelayFromEnvironment();

}  // namespace platform
