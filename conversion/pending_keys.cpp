#include "conversion/pending_keys.h"

#include "common/char_class.h"
#include "conversion/euc_text.h"
#include "conversion/euc_to_sjis.h"
#include "conversion/key_translation.h"

namespace {

// The library's codes of F1 to F10 (0xE0 to 0xE9) are also the first bytes of the kanji of
// JIS X 0208 rows 64 to 73; followed by a second byte of such a kanji, one is the kanji.
bool isFunctionKeyRowKanji(const unsigned char* text, int at, int count) {
    return isFunctionKeyCode(text[at]) && at + 1 < count && text[at + 1] >= 0xA1 &&
           text[at + 1] <= 0xFE;
}

constexpr unsigned char extendedMark = 0xFF;

// Cuts keys out of the bytes that committed text turns into: 0xFF and a scan code, a
// Shift_JIS lead byte and the byte after it, any other byte alone. Text that is not valid
// EUC-JP converts to bytes whose pairs need not line up with its units, so the pairs are
// found in the byte stream, not unit by unit; every key cut out is one the editor takes.
class KeyCutter {
  public:
    KeyCutter(KeyCode* queue, int size) : queue(queue), size(size) {}

    void put(unsigned char byte) {
        if (held != 0) {
            add(held == extendedMark ? extendedKey(byte) : held * 256 + byte);
            held = 0;
        } else if (byte == extendedMark || isSjisLeadByte(byte)) {
            held = byte;
        } else {
            add(byte);
        }
    }
    void putExtended(int scanCode) {
        put(extendedMark);
        put(static_cast<unsigned char>(scanCode));
    }
    // Ends the queue; a byte still waiting for its partner is dropped.
    int finish() {
        queue[end] = 0;
        return end;
    }

  private:
    void add(KeyCode key) {
        if (end + 2 <= size) queue[end++] = key;
    }

    KeyCode* queue;
    int size;
    int end = 0;
    unsigned char held = 0;
};

// Converts the EUC-JP unit at text[at] to Shift_JIS and hands its bytes on; a unit cut
// by the end of the text gives nothing. Returns the bytes consumed.
int convertUnit(const unsigned char* text, int at, int count, KeyCutter& keys) {
    const int unit = eucUnitLength(text[at]);
    if (at + unit > count) return count - at;
    char source[4] = {};
    for (int i = 0; i < unit; ++i) source[i] = static_cast<char>(text[at + i]);
    unsigned char out[4] = {};
    const int length = eucToSjis(source, reinterpret_cast<char*>(out));
    for (int i = 0; i < length; ++i) keys.put(out[i]);
    return unit;
}

}  // namespace

int fillPendingKeys(KeyCode* queue, int size, const unsigned char* text, int count) {
    KeyCutter keys(queue, size);
    int at = 0;
    while (at < count && text[at] != 0) {
        const unsigned char byte = text[at];
        const int scanCode = isFunctionKeyRowKanji(text, at, count) ? 0 : queuedScanCodeFor(byte);
        if (scanCode != 0) {
            keys.putExtended(scanCode);
            ++at;
        } else if (byte < 0x80) {
            keys.put(byte);
            ++at;
        } else {
            at += convertUnit(text, at, count, keys);
        }
    }
    return keys.finish();
}

int appendPendingKey(KeyCode* queue, int size, int end, KeyCode key) {
    if (end + 2 > size) return end;
    queue[end++] = key;
    queue[end] = 0;
    return end;
}

bool takePendingKey(const KeyCode* queue, int size, int* index, KeyCode* key) {
    const int at = *index;
    if (at < 0 || at >= size || queue[at] == 0) return false;
    *key = queue[at];
    *index = at + 1;
    return true;
}
