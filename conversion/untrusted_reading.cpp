#include "conversion/untrusted_reading.h"

#include <canna/jrkanji.h>

#include "common/char_class.h"
#include "conversion/buffer_sizes.h"
#include "conversion/euc_text.h"
#include "conversion/library_codes.h"

namespace {

// Mode reports as numbers: the mode text's style, and the style that gives the major
// and the minor mode as '@' plus their numbers.
constexpr long modeAsText = 0;
constexpr long modeAsNumbers = 2;

// Where the romaji still being typed starts: the trailing letters of a reading that has
// no segment and whose cursor is at its end; otherwise the end itself.
int typingStart(const unsigned char* echo, int length, int cursor, int segmentLength) {
    if (segmentLength != 0 || cursor != length) return length;
    int start = length;
    while (start > 0 && isLetterByte(echo[start - 1])) --start;
    return start;
}

// A character typed into the reading (letters, digits, punctuation), Space excluded.
// Codes of keys without a character lie past them.
bool isCharacterCode(int code) {
    return code > ' ' && code < libraryCode::del;
}

}  // namespace

bool holdsStrayRomaji(const unsigned char* echo, int length, int cursor, int segmentLength) {
    if (echo == nullptr || length <= 0) return false;
    const int end = typingStart(echo, length, cursor, segmentLength);
    // Stepped unit by unit: the bytes of a double-byte character are never letters, but a
    // unit cut by the end is not looked into.
    for (int at = 0; at < end; at += eucUnitLength(echo[at])) {
        if (isLetterByte(echo[at])) return true;
    }
    return false;
}

int queryModeNumber(ModeControl control) {
    char numbers[modeCopySize] = {};
    control(conversionContext, KC_SETMODEINFOSTYLE, reinterpret_cast<char*>(modeAsNumbers));
    control(conversionContext, KC_QUERYMODE, numbers);
    control(conversionContext, KC_SETMODEINFOSTYLE, reinterpret_cast<char*>(modeAsText));
    return numbers[1] - '@';
}

ReadingRisk readingRiskFor(int modeNumber, bool strayRomaji) {
    if (modeNumber == CANNA_MODE_JishuMode) return ReadingRisk::classMode;
    if (strayRomaji) return ReadingRisk::strayRomaji;
    if (modeNumber == CANNA_MODE_TankouhoMode || modeNumber == CANNA_MODE_IchiranMode)
        return ReadingRisk::converted;
    return ReadingRisk::none;
}

bool reachesReading(ReadingRisk risk, int code) {
    // Measured harmless in both states: they add to the reading, delete from it, commit
    // it, drop it, or do nothing.
    const bool typing = isCharacterCode(code) || code == libraryCode::backspace ||
                        code == libraryCode::enter || code == libraryCode::cancel ||
                        code == libraryCode::escape;
    switch (risk) {
        case ReadingRisk::none:
            return true;
        case ReadingRisk::strayRomaji:
            return typing;
        case ReadingRisk::classMode:
            // Moves are what reach the converted segments; these keys stay in the changed
            // text, end the mode or commit.
            return typing || code == ' ' || code == libraryCode::nextClass ||
                   code == libraryCode::previousClass || code == libraryCode::up ||
                   code == libraryCode::down ||
                   (code >= libraryCode::f6 && code <= libraryCode::f10);
        case ReadingRisk::converted:
            return code != libraryCode::killToEnd && code != libraryCode::deleteNext;
    }
    return true;
}
