/*
 * Stands in for the terminal under the editor. Each byte the editor writes goes to a plain record,
 * to a copy with the marks in it, and through show to the emulator, which needs whole characters.
 * Keys come from a queue the test fills.
 */
#include "recording_canna.h"

#include <cstdarg>
#include <cstdio>

#include "common/char_class.h"

// Runs before the base destructor. If the editor has moved to a buffer of its own, buf no longer
// equals text.data() and is left to the base class.
RecordingCanna::~RecordingCanna() {
    // The buffers of setLine are the test's; the editor must not release them.
    if (buf == text.data()) {
        buf = nullptr;
        attr = nullptr;
        len = pos = capacity = 0;
    }
}

void RecordingCanna::putchr(int c) {
    output.push_back(static_cast<char>(c));
    show(static_cast<unsigned char>(c));
    marked.push_back(static_cast<char>(c));
}

void RecordingCanna::backspace(int n) {
    // A negative count would turn into a huge size in append and throw.
    if (n > 0) output.append(n, '\b');
    showBackspaces(n);
    if (n > 0) marked.append(n, '\b');
}

void RecordingCanna::markText(TextMark mark) {
    marked += mark == TextMark::reverse ? "<r>" : mark == TextMark::underline ? "<u>" : "<n>";
}

void RecordingCanna::statusPrintf(const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // The three vectors grow together, here and in statusClear, so one index fits them all.
    status.emplace_back(line);
    statusAt.push_back(output.size());
    rowAtStatus.push_back(screen.row(0));
}

void RecordingCanna::statusClear() {
    status.emplace_back(statusCleared);
    statusAt.push_back(output.size());
    rowAtStatus.push_back(screen.row(0));
}

KeyCode RecordingCanna::rawGetkey() {
    // Ends a key loop that would otherwise ask for ever; tests expect this exception to show that
    // no key came out.
    if (keys.empty()) throw OutOfKeys{};
    KeyCode key = keys.front();
    keys.pop_front();
    return key;
}

void RecordingCanna::setLine(const std::string& sjis, int cursor) {
    text = sjis;
    text.reserve(text.size() + 16);
    classes.assign(text.size() + 1, singleByteChar);
    for (size_t i = 0; i < text.size(); ++i) {
        if (isSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
            classes[i] = leadByteChar;
            classes[++i] = trailByteChar;
        }
    }
    // Taken after reserve and assign, either of which may move the storage.
    buf = text.data();
    attr = classes.data();
    len = static_cast<int>(text.size());
    capacity = len;
    pos = cursor;
    for (char c : text) show(static_cast<unsigned char>(c));
    showBackspaces(len - cursor);
    output.clear();
}

// Holds a lead byte until the next one: 82 shows nothing, then A0 completes あ.
void RecordingCanna::show(unsigned char byte) {
    if (pendingLead >= 0) {
        const std::string pair{static_cast<char>(pendingLead), static_cast<char>(byte)};
        pendingLead = -1;
        screen.write(sjisToUtf8(pair));
        return;
    }
    if (isSjisLeadByte(byte)) {
        pendingLead = byte;
        return;
    }
    screen.write(byte < 0x80 ? std::string(1, static_cast<char>(byte))
                             : sjisToUtf8(std::string(1, static_cast<char>(byte))));
}

void RecordingCanna::showBackspaces(int n) {
    if (n > 0) screen.write(std::string(n, '\b'));
}
