// Where vi's motions go: character, word and find motions over the line's characters, a
// double-byte character counting as one.
#include "common/byte_class.h"
#include "common/char_class.h"
#include "common/key_names.h"
#include "console/tty_canna_input.h"

namespace {

enum class ViClass { blank, word, other };

}  // namespace

// vi's small words are runs of letters, digits and underscores (double-byte characters
// and half-width katakana among the letters) or runs of other non-blank characters; its
// big words are runs of non-blank characters.
int TtyCannaInputR::viClassAt(int at, bool bigWords) const {
    if (blankCharAt(at)) return static_cast<int>(ViClass::blank);
    if (bigWords || wordCharAt(at) || buf[at] == '_') return static_cast<int>(ViClass::word);
    return static_cast<int>(ViClass::other);
}

// w, W: the start of the next word, over the blanks after this one.
int TtyCannaInputR::viNextWordStart(int at, bool bigWords) const {
    if (at >= len) return len;
    const int start = viClassAt(at, bigWords);
    while (at < len && viClassAt(at, bigWords) == start) at = charEndAt(at);
    while (at < len && blankCharAt(at)) at = charEndAt(at);
    return at;
}

// e, E: the last character of this word, or of the next one when already there.
int TtyCannaInputR::viWordEnd(int at, bool bigWords) const {
    if (at >= len) return len;
    int next = charEndAt(at);
    while (next < len && blankCharAt(next)) next = charEndAt(next);
    if (next >= len) return at;
    const int cls = viClassAt(next, bigWords);
    at = next;
    while (charEndAt(at) < len && viClassAt(charEndAt(at), bigWords) == cls) at = charEndAt(at);
    return at;
}

// b, B: the start of this word, or of the one before when already there.
int TtyCannaInputR::viWordStartBefore(int at, bool bigWords) const {
    while (at > 0 && blankCharAt(charStartBefore(at))) at = charStartBefore(at);
    if (at == 0) return 0;
    const int cls = viClassAt(charStartBefore(at), bigWords);
    while (at > 0 && viClassAt(charStartBefore(at), bigWords) == cls) at = charStartBefore(at);
    return at;
}

int TtyCannaInputR::viFirstNonBlank() const {
    int at = 0;
    while (at < len && blankCharAt(at)) at = charEndAt(at);
    return at;
}

// f, F, t, T: the count-th character equal to the key in the direction, or just before it
// (after it backwards) for t and T; -1 when there are not that many.
int TtyCannaInputR::viFind(int at, KeyCode target, bool forward, bool before, int count,
                           bool repeating) const {
    const auto isTarget = [&](int i) {
        const int width = charEndAt(i) - i;
        const KeyCode here = width == 2 ? (static_cast<unsigned char>(buf[i]) << 8) |
                                              static_cast<unsigned char>(buf[i + 1])
                                        : static_cast<unsigned char>(buf[i]);
        return here == target;
    };
    int i = at;
    for (int found = 0; found < count;) {
        i = forward ? charEndAt(i) : (i > 0 ? charStartBefore(i) : -1);
        if (i < 0 || i >= len) return -1;
        // A repeated t or T that stands right before its character looks past it.
        if (isTarget(i) && !(repeating && before && found == 0 &&
                             (forward ? charStartBefore(i) == at : charEndAt(i) == at)))
            ++found;
    }
    if (!before) return i;
    return forward ? charStartBefore(i) : charEndAt(i);
}

// The last character's start: in command mode the cursor stands on a character.
int TtyCannaInputR::viLastChar() const {
    return len > 0 ? charStartBefore(len) : 0;
}

// A motion of command mode, n times: where it goes, and whether an operator takes the
// character there too. False when it cannot go (f found nothing, a key that is none).
bool TtyCannaInputR::viMotion(KeyCode motion, int n, int& target, bool& inclusive) {
    inclusive = false;
    target = pos;
    switch (motion) {
        case 'h':
        case key::left:
        case key::backspace:
        case 127:
            for (int i = 0; i < n && target > 0; ++i) target = charStartBefore(target);
            return true;
        case 'l':
        case ' ':
        case key::right:
            for (int i = 0; i < n && target < len; ++i) target = charEndAt(target);
            return true;
        case '0':
        case key::home:
            target = 0;
            return true;
        case '^':
            target = viFirstNonBlank();
            return true;
        case '$':
        case key::end:
            target = len;
            return true;
        case 'w':
        case 'W':
            for (int i = 0; i < n; ++i) target = viNextWordStart(target, motion == 'W');
            return true;
        case 'b':
        case 'B':
            for (int i = 0; i < n; ++i) target = viWordStartBefore(target, motion == 'B');
            return true;
        case 'e':
        case 'E':
            for (int i = 0; i < n; ++i) target = viWordEnd(target, motion == 'E');
            inclusive = true;
            return true;
        case 'f':
        case 'F':
        case 't':
        case 'T':
            vi.findTarget = getkey();
            vi.findForward = motion == 'f' || motion == 't';
            vi.findBefore = motion == 't' || motion == 'T';
            return viFindMotion(n, false, target, inclusive);
        case ';':
        case ',':
            if (vi.findTarget == 0) return false;
            if (motion == ',') vi.findForward = !vi.findForward;
            {
                const bool found = viFindMotion(n, true, target, inclusive);
                if (motion == ',') vi.findForward = !vi.findForward;
                return found;
            }
        default:
            return false;
    }
}

bool TtyCannaInputR::viFindMotion(int n, bool repeating, int& target, bool& inclusive) {
    target = viFind(pos, vi.findTarget, vi.findForward, vi.findBefore, n, repeating);
    inclusive = vi.findForward;
    if (target < 0) {
        target = pos;
        return false;
    }
    return true;
}
