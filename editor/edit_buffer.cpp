#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/char_class.h"
#include "common/heap.h"
#include "editor/line_input.h"
#include "platform/encoding/line_codec.h"

namespace {

// Growth leaves this many spare bytes behind a line of ordinary length; a line past
// geometricFrom bytes gets half its length again, so that a long line typed or pasted
// piece by piece is not moved again every 40 bytes.
constexpr int64_t spareBytes = 40;
constexpr int64_t geometricFrom = 4096;

int64_t spareFor(int64_t needed) {
    return needed < geometricFrom ? spareBytes : needed / 2;
}

int textLength(const char* text) {
    return static_cast<int>(std::strlen(text));
}

}  // namespace

void LineInput::openGap(int at, int n) {
    if (capacity < len + n) {
        const int64_t needed = int64_t{len} + n;
        if (needed + spareBytes > INT32_MAX) throw MallocError();
        const int64_t wanted = std::min<int64_t>(INT32_MAX, needed + spareFor(needed));
        // Both arrays grow before anything moves, so a failure leaves the line as it was;
        // a buf that grew while attr could not is still only used up to capacity.
        void* grownText = resizeLineBlock(buf, static_cast<std::size_t>(wanted));
        if (grownText == nullptr) throw MallocError();
        buf = static_cast<char*>(grownText);
        void* grownClasses = resizeLineBlock(attr, static_cast<std::size_t>(wanted));
        if (grownClasses == nullptr) throw MallocError();
        attr = static_cast<unsigned char*>(grownClasses);
        capacity = static_cast<int32_t>(wanted);
    }
    noteChange(at, 0, n);
    std::memmove(buf + at + n, buf + at, len - at);
    std::memmove(attr + at + n, attr + at, len - at);
    len += n;
}

// A line whose text is wiped (a secret) is moved by hand, and its old block wiped, so that
// no copy of it stays behind in the heap.
void* LineInput::resizeLineBlock(void* block, std::size_t wanted) {
    if (!wipesText) return heapResize(block, wanted);
    void* moved = heapAllocate(wanted);
    if (moved == nullptr) return nullptr;
    std::memcpy(moved, block, std::min(wanted, static_cast<std::size_t>(capacity)));
    releaseLineBlock(block);
    return moved;
}

void LineInput::releaseLineBlock(void* block) {
    if (wipesText && block != nullptr) explicit_bzero(block, static_cast<std::size_t>(capacity));
    heapRelease(block);
}

void LineInput::closeGap(int at, int n) {
    noteChange(at, n, 0);
    std::memmove(buf + at, buf + at + n, len - at - n);
    std::memmove(attr + at, attr + at + n, len - at - n);
    len -= n;
}

void LineInput::redrawTail(int n) {
    repaint(pos, len - pos + n);
}

int LineInput::repaint(int from, int columns, bool keepLeadingBlank) {
    int i = from;
    int written = 0;
    int ahead = 0;
    if (columns > 0 && i < len && attr[i] == trailByteChar) {
        putchr(' ');  // its lead byte is not drawn here
        ++i;
        ++written;
        if (keepLeadingBlank) ahead = 1;
    }
    for (; written < columns; ++written)
        putchr(i < len ? static_cast<unsigned char>(buf[i++]) : ' ');
    if (i > from && i < len && attr[i] == trailByteChar) {
        putchr(static_cast<unsigned char>(buf[i++]));
        ++written;
    }
    backspace(written - ahead);
    return ahead;
}

CommandResult LineInput::insertChar(KeyCode key) {
    InsertedText typed;
    typed.addKey(key);
    insertAtCursor(typed);
    return commandGoOn;
}

void LineInput::insertAtCursor(const InsertedText& text) {
    const int joined = joinMarkBefore(text);
    const int n = text.size() - joined;
    if (n == 0) return;
    openGap(pos, n);
    std::memcpy(buf + pos, text.text() + joined, n);
    std::memcpy(attr + pos, text.classes() + joined, n);
    settleLoneLeads(pos, n);
    echoForward(n);
    redrawTail(0);
}

// A combining mark typed on its own, after the character before the cursor went into the
// line, joins that character: the two become one, drawn as one and taken whole by every
// key, as they are when they come together. The bytes of the text it took (0 or 2).
int LineInput::joinMarkBefore(const InsertedText& text) {
    const auto* mark = reinterpret_cast<const unsigned char*>(text.text());
    if (text.size() < 2 || pos == 0 || text.classes()[0] != leadByteChar) return 0;
    const int start = attr[pos - 1] == trailByteChar ? pos - 2 : pos - 1;
    const int length = pos - start;
    const std::uint16_t both = platform::markJoinedTo(
        reinterpret_cast<const unsigned char*>(buf + start), length, mark[0], mark[1]);
    if (both == 0) return 0;
    const char pair[2] = {static_cast<char>(both >> 8), static_cast<char>(both & 0xFF)};
    backspace(length);
    pos = start;
    const int grown = replaceRange(start, length, pair, 2);
    echoForward(2);
    if (grown > 0 && text.size() == 2) redrawTail(0);  // the rest moved right
    return 2;
}

int LineInput::insertString(const char* text, int at) {
    if (text == nullptr) return 0;
    if (at == -1) at = pos;
    const int n = textLength(text);
    openGap(at, n);
    storeClassified(at, text, n);
    settleLoneLeads(at, n);
    return n;
}

int LineInput::replaceRange(int at, int oldCount, const char* text, int count) {
    if (count < 0) count = textLength(text);
    if (oldCount < count)
        openGap(at + oldCount, count - oldCount);
    else if (oldCount > count)
        closeGap(at + count, oldCount - count);
    const int rewritten = oldCount < count ? oldCount : count;
    noteChange(at, rewritten, rewritten);
    storeClassified(at, text, count);
    settleLoneLeads(at, count);
    return count - oldCount;
}

// Copies count bytes of text to buf from at on, classifying them as one text: a byte
// after a lead byte is its trail; the walk stops at count, so a last lead stays alone.
void LineInput::storeClassified(int at, const char* text, int count) {
    bool afterLead = false;
    for (int i = 0; i < count; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        buf[at + i] = static_cast<char>(byte);
        if (afterLead) {
            attr[at + i] = trailByteChar;
            afterLead = false;
        } else {
            afterLead = isSjisLeadByte(byte);
            attr[at + i] = afterLead ? leadByteChar : singleByteChar;
        }
    }
}

// A lead byte without its trail may only end the line. Once bytes stand behind it, it is
// a character of its own; otherwise the commands would take the next byte as its trail and
// could stop on, or delete, half of the following character.
void LineInput::settleLoneLeads(int at, int count) {
    const auto makeSingle = [this](int i) {
        noteChange(i, 1, 1);
        attr[i] = singleByteChar;
    };
    if (at > 0 && attr[at - 1] == leadByteChar && count > 0 && attr[at] != trailByteChar)
        makeSingle(at - 1);
    const int end = at + count;
    if (count > 0 && end < len && attr[end - 1] == leadByteChar && attr[end] != trailByteChar)
        makeSingle(end - 1);
}

// Writes count bytes from the cursor on, moving the cursor behind them.
void LineInput::echoForward(int count) {
    for (int i = 0; i < count; ++i) putchr(static_cast<unsigned char>(buf[pos++]));
}
