#include "conversion/pending_keys.h"

#include "common/char_class.h"
#include "conversion/euc_text.h"
#include "conversion/euc_to_sjis.h"
#include "conversion/key_translation.h"

namespace {

constexpr unsigned char libraryF1 = 0xE0;

// 0xE0 is the library's F1 and also the first byte of the kanji of JIS X 0208 row 64;
// followed by a second byte of such a kanji it is the kanji.
bool isRow64Kanji(const unsigned char* text, int at, int count) {
    return text[at] == libraryF1 && at + 1 < count && text[at + 1] >= 0xA1 && text[at + 1] <= 0xFE;
}

// Converts the EUC-JP unit at text[at] to Shift_JIS into out; returns the bytes
// written (0 when the unit is cut by the end of the text) and sets *consumed.
int convertUnit(const unsigned char* text, int at, int count, unsigned char* out, int* consumed) {
    const int unit = eucUnitLength(text[at]);
    *consumed = unit;
    if (at + unit > count) {
        *consumed = count - at;
        return 0;
    }
    char source[4] = {};
    for (int i = 0; i < unit; ++i) source[i] = static_cast<char>(text[at + i]);
    return eucToSjis(source, reinterpret_cast<char*>(out));
}

}  // namespace

int fillPendingKeys(unsigned char* queue, int size, const unsigned char* text, int count) {
    int end = 0;
    int at = 0;
    while (at < count) {
        unsigned char encoded[4];
        int length = 0;
        int consumed = 1;
        const unsigned char byte = text[at];
        const int scanCode = isRow64Kanji(text, at, count) ? 0 : queuedScanCodeFor(byte);
        if (scanCode != 0) {
            encoded[0] = queuedExtendedMark;
            encoded[1] = static_cast<unsigned char>(scanCode);
            length = 2;
        } else if (byte < 0x80) {
            if (byte == 0) break;
            encoded[0] = byte;
            length = 1;
        } else {
            length = convertUnit(text, at, count, encoded, &consumed);
        }
        if (end + length + 1 > size) break;
        for (int i = 0; i < length; ++i) queue[end++] = encoded[i];
        at += consumed;
    }
    queue[end] = 0;
    return end;
}

int appendPendingBytes(unsigned char* queue, int size, int end, const unsigned char* bytes,
                       int count) {
    if (end + count + 1 > size) return end;
    for (int i = 0; i < count; ++i) queue[end++] = bytes[i];
    queue[end] = 0;
    return end;
}

bool takePendingKey(const unsigned char* queue, int size, int* index, KeyCode* key) {
    const int at = *index;
    if (at < 0 || at >= size || queue[at] == 0) return false;
    const unsigned char byte = queue[at];
    const bool pair = byte == queuedExtendedMark || isSjisLeadByte(byte);
    if (!pair) {
        *key = byte;
        *index = at + 1;
        return true;
    }
    if (at + 1 >= size || queue[at + 1] == 0) return false;
    const unsigned char second = queue[at + 1];
    *key = byte == queuedExtendedMark ? extendedKeyBase + second : byte * 256 + second;
    *index = at + 2;
    return true;
}
