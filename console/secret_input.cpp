#include "console/secret_input.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "common/byte_class.h"
#include "common/heap.h"
#include "console/extra_keys.h"
#include "console/read_key.h"
#include "console/tty_canna_input.h"
#include "platform/console.h"

namespace {

void wipe(std::string& text) {
    explicit_bzero(text.data(), text.size());
    text.clear();
}

}  // namespace

SecretInput::SecretInput(Echo echo) : echo(echo) {
    wipesText = true;
    // No completion (Tab), no history to browse (Ctrl-N, Ctrl-P, Up, Down).
    for (int key : {9, 14, 16, extendedKey(0x48), extendedKey(0x50)})
        bindKey(key, &LineInput::ignoreKey);
    bindKey(pastedTextKey, static_cast<KeyBinding>(&SecretInput::insertSecretPaste));
    // The console keys that clear what was typed; killRing stays null, so they keep nothing.
    static const ExtraBinding clearingKeys[] = {
        {21, &LineInput::killTextToStart},      // Ctrl-U
        {23, &LineInput::killBlankWordBefore},  // Ctrl-W
    };
    bindExtraKeys(*this, clearingKeys, static_cast<int>(std::size(clearingKeys)));
}

SecretInput::~SecretInput() {
    forgetLine();
}

bool SecretInput::readSecret(std::string& text) {
    shownStars = shownCursor = 0;
    char* line = nullptr;
    try {
        line = readLine(nullptr);
    } catch (...) {
        forgetLine();
        throw;
    }
    if (line == nullptr) return false;
    const std::size_t length = std::strlen(line);
    text.assign(line, length);
    if (length == 0) heapRelease(line);  // an empty line is stored nowhere
    forgetLine();
    return true;
}

// The accepted line is the newest entry of this editor's own history: wiped, then gone.
void SecretInput::forgetLine() {
    for (int32_t n = 1; n <= historyCount(); ++n) {
        const HistoryNode* entry = historyEntry(n);
        explicit_bzero(entry->text, static_cast<std::size_t>(entry->length));
    }
    clearHistory();
}

KeyCode SecretInput::getkey() {
    showStars();
    return readKey();
}

// The editor's own drawing shows nothing: the stars are drawn from the line itself.
void SecretInput::putchr(int) {}
void SecretInput::backspace(int) {}

void SecretInput::showLineEnd() {
    showStars();
}

void SecretInput::onEnd() {
    platform::standardOutput().putLineFeed();
}

void SecretInput::resumeScreen() {
    platform::standardOutput().writeText(prompt.c_str());
    shownStars = shownCursor = 0;
    showStars();
}

int SecretInput::charactersBefore(int at) const {
    int characters = 0;
    for (int i = 0; i < at && i < len; ++i)
        if (attr[i] != trailByteChar) ++characters;
    return characters;
}

// Only what changed is written: the stars are all alike, so the cursor goes forward over
// stars by writing them again, and a typed character at the end costs one star.
void SecretInput::showStars() {
    if (echo != Echo::stars || buf == nullptr) return;
    const int stars = charactersBefore(len);
    const int cursor = charactersBefore(pos);
    platform::ConsoleStream& out = platform::standardOutput();
    const auto moveTo = [&](int to) {
        if (to < shownCursor) out.putBackspaces(shownCursor - to);
        for (int i = shownCursor; i < to; ++i) out.putText('*');
        shownCursor = to;
    };
    if (stars != shownStars) {
        moveTo(std::min(stars, shownStars));
        for (int i = shownCursor; i < stars; ++i) out.putText('*');
        for (int i = std::max(shownCursor, stars); i < shownStars; ++i) out.putText(' ');
        shownCursor = std::max(stars, shownStars);
        shownStars = stars;
    }
    moveTo(cursor);
}

CommandResult SecretInput::insertSecretPaste(KeyCode) {
    std::string text;
    const bool endsLine = platform::keyboard().takePaste(text);
    if (!text.empty()) pos += insertString(text.c_str(), -1);
    wipe(text);
    return endsLine ? commandAccept : commandGoOn;
}
