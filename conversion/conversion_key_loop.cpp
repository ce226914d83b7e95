#include "conversion/canna_input.h"
#include "conversion/conversion_engine.h"
#include "conversion/euc_text.h"
#include "conversion/key_translation.h"
#include "conversion/library_status.h"
#include "conversion/pending_keys.h"
#include "conversion/untrusted_reading.h"

namespace {

constexpr KeyCode lastSingleByteKey = 255;
constexpr KeyCode lastTableKey = keyTableSize - 1;

}  // namespace

bool CannaInput::rawKeyWaiting() {
    return false;
}

bool CannaInput::japaneseInputOn() const {
    const ConversionEngine& engine = conversionEngine();
    return engine.conversionActive && conversion.modeString != nullptr &&
           !isBlank(conversion.modeString);
}

bool CannaInput::keyWaiting() {
    const ConversionEngine& engine = conversionEngine();
    const bool queued = engine.conversionActive && conversion.pendingIndex > 0 &&
                        conversion.pendingIndex < pendingKeysSize &&
                        conversion.pendingKeys[conversion.pendingIndex] != 0;
    return queued || (engine.conversionActive && conversion.keyAfterCommit != 0) || rawKeyWaiting();
}

// Typed characters the read loop holds (insertHeldKeys) go into the line before anything
// here draws or waits: keys still reach the library one by one, and the screen shows
// what it would show had each been inserted at once.
KeyCode CannaInput::getkey() {
    ConversionEngine& engine = conversionEngine();
    if (!engine.conversionActive) return rawGetkey();

    KeyCode key = 0;
    if (conversion.pendingIndex > 0 &&
        takePendingKey(conversion.pendingKeys, pendingKeysSize, &conversion.pendingIndex, &key)) {
        return key;
    }

    // Whether an echo was shown in this call, also one whose text copied to nothing: its
    // bars are on the screen all the same.
    bool echoShown = false;
    // A guide line the library still holds (the last call ended with its list open) is
    // shown again with the mode.
    bool guideShown = guideHeld();
    if (guideShown || (!statusRowLent && japaneseInputOn())) {
        insertHeldKeys();
        showModeAndGuide(conversion.modeString);
    }
    if (conversion.heldEcho[0] != 0) {
        insertHeldKeys();
        showHeldEcho();
        echoShown = true;
    }

    for (;;) {
        if (conversion.keyAfterCommit != 0) {
            key = conversion.keyAfterCommit;
            conversion.keyAfterCommit = 0;
        } else {
            key = nextTypedKey();
        }
        // Pasted text goes into the line as it is, after the reading being converted.
        if (key > lastTableKey || key == pastedTextKey) return commitBefore(key);
        if (key > 127 && key <= lastSingleByteKey) {
            // Committed first, so that no preedit stays on screen while it is inserted.
            if (preeditWidth > 0) return commitBefore(key);
            return key;
        }
        if (!echoShown && key > lastSingleByteKey) {
            insertHeldKeys();
            showModeAndGuide(conversion.modeString);
            return key;
        }

        const int code = libraryCodeFor(key, engine.functionKeys);
        if (code == noLibraryCode) {
            // Not for the reading; with none on the screen, the editor's.
            if (preeditWidth > 0) continue;
            insertHeldKeys();
            showModeAndGuide(conversion.modeString);
            return key;
        }
        if (!reachesReading(conversion.readingRisk, code)) {
            // The reading is committed as it stands; the key acts once it is in the line.
            unsigned char committedText[resultBufferSize];
            const int count = commitReading(committedText);
            conversion.keyAfterCommit = key;
            if (handOutCommitted(committedText, count, 0, &key)) return key;
            continue;
        }
        LibraryStatus status = {};
        char resultBuffer[resultBufferSize];
        int committed =
            engine.jrKanjiString(conversionContext, code, resultBuffer, resultBufferSize, &status);
        const bool guideChanged = noteStatus(status);
        noteReading(status);
        if (committed > resultBufferSize) committed = resultBufferSize;
        if (committed >= 1) {
            if (guideChanged) followGuideLine();
            holdEcho(status);
            if (handOutCommitted(reinterpret_cast<unsigned char*>(resultBuffer), committed, 0,
                                 &key)) {
                return key;
            }
            continue;
        }
        if (status.length > 0 && status.echoStr != nullptr) {
            insertHeldKeys();
            showEcho(status, &guideShown);
            echoShown = true;
            continue;
        }
        // An empty echo leaves the screen. -1: the echo is what it was (the library kept
        // the reading through Esc or Ctrl-C), so the preedit stays as shown.
        if (status.length >= 0) erasePreedit();
        if (guideChanged) {
            followGuideLine();
            guideShown = guideHeld();
        }
    }
}

// The next key from the keyboard, the typed characters the read loop holds put into the
// line before the wait.
KeyCode CannaInput::nextTypedKey() {
    if (!rawKeyWaiting()) insertHeldKeys();
    try {
        return rawGetkey();
    } catch (...) {
        // The line ends from outside (a signal, the end of the input): its preedit
        // leaves the screen, or the next line would start with this one's width.
        erasePreedit();
        throw;
    }
}

// A commit can come with the next reading already begun (Anthy commits a conversion
// when the next word is typed): its echo waits until the committed text is in the line.
void CannaInput::holdEcho(const LibraryStatus& status) {
    conversion.heldEcho[0] = 0;
    if (status.length <= 0 || status.echoStr == nullptr) return;
    copyWholeEuc(conversion.heldEcho, echoCopySize, reinterpret_cast<const char*>(status.echoStr),
                 status.length);
    conversion.heldRevPos = status.revPos;
    conversion.heldRevLen = status.revLen;
}

void CannaInput::showHeldEcho() {
    showReading(conversion.heldEcho, conversion.heldRevPos, conversion.heldRevLen);
    conversion.heldEcho[0] = 0;
}

// Shows the echo as the preedit, and the guide line, or every second time the mode.
void CannaInput::showEcho(const LibraryStatus& status, bool* guideShown) {
    char echoCopy[echoCopySize];
    copyWholeEuc(echoCopy, echoCopySize, reinterpret_cast<const char*>(status.echoStr),
                 status.length);
    showReading(echoCopy, status.revPos, status.revLen);
    const int guide = showGuideLine(&status, conversion.modeString);
    // No guide line in the record: the library still holds the one on the row (a key it
    // ignores while its list is open, such as Esc, reports the same echo and no guide line).
    if (!(status.info & KanjiGLineInfo) && guideHeld()) return;
    if (guide <= 0 && *guideShown) {
        showMode(conversion.modeString);
        *guideShown = false;
    } else {
        *guideShown = true;
    }
}

// Commits the text being converted, so that it reaches the editor before the
// character that was typed, which is queued behind it.
KeyCode CannaInput::commitBefore(KeyCode typedKey) {
    unsigned char resultBuffer[resultBufferSize];
    const int count = commitReading(resultBuffer);
    // With nothing queued, the typed key is handed out as it is.
    KeyCode key = typedKey;
    handOutCommitted(resultBuffer, count, typedKey, &key);
    return key;
}

// Commits the reading with the commit request into buffer (resultBufferSize bytes);
// returns the bytes committed.
int CannaInput::commitReading(unsigned char* buffer) {
    LibraryStatus status = {};
    jrKanjiStatusWithValue request = {};
    request.buffer = buffer;
    request.bytes_buffer = resultBufferSize;
    request.ks = &status;
    conversionEngine().jrKanjiControl(conversionContext, KC_KAKUTEI,
                                      reinterpret_cast<char*>(&request));
    if (noteStatus(status)) followGuideLine();
    // Whatever the record says, no reading is left.
    conversion.readingRisk = ReadingRisk::none;
    int count = request.val;
    if (count < 0) count = 0;
    if (count > resultBufferSize) count = resultBufferSize;
    return count;
}

// Queues committed text (and a typed key behind it, unless 0), erases the preedit and
// takes the first key; false when nothing could be queued.
bool CannaInput::handOutCommitted(const unsigned char* text, int count, KeyCode typedKey,
                                  KeyCode* key) {
    const int end = fillPendingKeys(conversion.pendingKeys, pendingKeysSize, text, count);
    if (typedKey != 0) appendPendingKey(conversion.pendingKeys, pendingKeysSize, end, typedKey);
    erasePreedit();
    conversion.pendingIndex = 0;
    return takePendingKey(conversion.pendingKeys, pendingKeysSize, &conversion.pendingIndex, key);
}

// What a library call reports for the bottom row, taken before its result is looked at:
// the guide line the library holds now, and its mode, shown at once. True when the guide
// line on the row has yet to follow the report (it came, went or changed).
bool CannaInput::noteStatus(const LibraryStatus& status) {
    const bool wasHeld = guideHeld();
    const bool reported = keepGuideLine(&status);
    noteMode(status);
    return reported && (wasHeld || guideHeld()) && !(status.info & KanjiModeInfo);
}

// A mode change is shown before anything else of the same key is handled, with the guide
// line the library holds behind it.
void CannaInput::noteMode(const LibraryStatus& status) {
    if (!(status.info & KanjiModeInfo)) return;
    insertHeldKeys();
    ConversionEngine& engine = conversionEngine();
    keepMode(status);
    if (engine.guardsReading) conversion.libraryMode = queryModeNumber(engine.jrKanjiControl);
    showModeAndGuide(conversion.modeCopy);
}

// The mode a record reports, kept to be shown again.
void CannaInput::keepMode(const LibraryStatus& status) {
    const char* mode = reinterpret_cast<const char*>(status.mode);
    copyWholeEuc(conversion.modeCopy, sizeof conversion.modeCopy, mode ? mode : "", modeCopySize);
    conversion.modeString = conversion.modeCopy;
}

// The bottom row after a report that changed the guide line and showed nothing.
void CannaInput::followGuideLine() {
    insertHeldKeys();
    showModeAndGuide(conversion.modeString);
}

// Keeps track of the state the library's reading is in: from the last mode reported and
// the stray romaji the echo shows (an echo of -1 leaves the reading as it was).
void CannaInput::noteReading(const LibraryStatus& status) {
    ConversionEngine& engine = conversionEngine();
    if (!engine.guardsReading) return;
    const bool stray = status.length < 0 ? conversion.readingRisk == ReadingRisk::strayRomaji
                                         : holdsStrayRomaji(status.echoStr, status.length,
                                                            status.revPos, status.revLen);
    conversion.readingRisk = readingRiskFor(conversion.libraryMode, stray);
}
