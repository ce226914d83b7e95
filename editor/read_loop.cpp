#include <cstring>

#include "common/heap.h"
#include "editor/line_input.h"

namespace {

constexpr int initialCapacity = 160;

}  // namespace

char* LineInput::readLine(const char* initial) {
    if (!obtainBuffers(initial)) return nullptr;
    bool ended = false;
    try {
        showInitialText(initial);
        onStart();
        const CommandResult result = runKeys();
        leaveAtLineEnd();
        if (result == commandAccept) return finishAccepted(ended);
    } catch (...) {
        // Whatever left the loop (a signal, the end of the input, no memory), the line is
        // cancelled as Esc would cancel it, so the next call starts from a consistent
        // object, and left from its end as Enter leaves it, so that what the program or
        // the shell writes next starts below the line instead of over it.
        if (!ended) leaveAtLineEndAnyway();
        abandonLine(ended);
        throw;
    }
    abandonLine(false);
    return nullptr;
}

bool LineInput::obtainBuffers(const char* initial) {
    capacity = initialCapacity;
    if (initial != nullptr) {
        const std::size_t length = std::strlen(initial);
        if (length >= static_cast<std::size_t>(capacity)) {
            if (length > INT32_MAX - initialCapacity) return false;
            capacity = static_cast<int32_t>(length) + initialCapacity;
        }
    }
    buf = static_cast<char*>(heapAllocate(capacity));
    attr = static_cast<unsigned char*>(heapAllocate(capacity));
    len = 0;
    pos = 0;
    if (buf != nullptr && attr != nullptr) return true;
    releaseBuffers();
    return false;
}

void LineInput::showInitialText(const char* initial) {
    if (initial == nullptr) return;
    const int length = static_cast<int>(std::strlen(initial));
    storeClassified(0, initial, length);
    len = length;
    echoForward(len);
}

// Typed characters that arrive while more keys wait (a paste, typing ahead) are held and
// go in together: one gap, one write, one redraw of the rest of the line instead of one
// for each. Any other key ends the run and is handled after it.
CommandResult LineInput::runKeys() {
    previousCommand = nullptr;
    mark = -1;
    commandCount = 1;
    lastArgument = {};
    undo.clear();
    heldKeys.clear();
    for (;;) {
        const KeyCode key = getkey();
        const KeyBinding command = keyBinding(key);
        if (command == &LineInput::insertChar) {
            heldKeys.addKey(key);
            if (!keyWaiting()) insertHeldKeys();
            continue;
        }
        insertHeldKeys();
        const CommandResult result = runCommand(command, key);
        if (result == commandAccept || result == commandCancel) return result;
    }
}

char* LineInput::finishAccepted(bool& ended) {
    releaseLineBlock(attr);
    attr = nullptr;
    void* resized = resizeLineBlock(buf, static_cast<std::size_t>(len) + 1);
    if (resized == nullptr) throw MallocError();
    buf = static_cast<char*>(resized);
    capacity = len + 1;  // buf alone is left
    buf[len] = '\0';
    char* line = buf;
    if (len >= 1) {
        appendHistory(line, len);
        buf = nullptr;  // the history owns it now
    } else {
        dropScratch();
    }
    endBrowsing();
    ended = true;
    onEnd();
    buf = nullptr;
    return line;
}

// The cursor goes to the end of the line before it ends, so that the line feed and what
// the program writes next come below the line's last row, not over its wrapped part.
void LineInput::leaveAtLineEnd() {
    moveCursorTo(len);
    showLineEnd();
}

// After the line ended from outside: a failure on the way does not replace the one that
// ended it, which the caller is to see.
void LineInput::leaveAtLineEndAnyway() noexcept {
    try {
        leaveAtLineEnd();
    } catch (...) {
    }
}

// Cancels the line; onEnd runs unless the line had already ended.
void LineInput::abandonLine(bool ended) {
    releaseBuffers();
    dropScratch();
    endBrowsing();
    if (!ended) onEnd();
}

void LineInput::releaseBuffers() {
    releaseLineBlock(buf);
    releaseLineBlock(attr);
    buf = nullptr;
    attr = nullptr;
}
