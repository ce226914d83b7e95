#include "conversion/pending_keys.h"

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

// Converts the EUC-JP unit at text[at] to the KeyCode of its Shift_JIS form; 0 when the
// unit is cut by the end of the text. Sets *consumed.
KeyCode convertUnit(const unsigned char* text, int at, int count, int* consumed) {
    const int unit = eucUnitLength(text[at]);
    *consumed = unit;
    if (at + unit > count) {
        *consumed = count - at;
        return 0;
    }
    char source[4] = {};
    for (int i = 0; i < unit; ++i) source[i] = static_cast<char>(text[at + i]);
    unsigned char out[4] = {};
    const int length = eucToSjis(source, reinterpret_cast<char*>(out));
    if (length <= 0) return 0;
    return length == 1 ? out[0] : out[0] * 256 + out[1];
}

}  // namespace

int fillPendingKeys(KeyCode* queue, int size, const unsigned char* text, int count) {
    int end = 0;
    int at = 0;
    while (at < count && text[at] != 0) {
        int consumed = 1;
        const unsigned char byte = text[at];
        const int scanCode = isRow64Kanji(text, at, count) ? 0 : queuedScanCodeFor(byte);
        const KeyCode key = scanCode != 0 ? extendedKey(scanCode)
                            : byte < 0x80 ? byte
                                          : convertUnit(text, at, count, &consumed);
        if (key != 0) {
            if (end + 2 > size) break;
            queue[end++] = key;
        }
        at += consumed;
    }
    queue[end] = 0;
    return end;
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
