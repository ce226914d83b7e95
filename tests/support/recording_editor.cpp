/*
 * Plays a key script into readLine and captures the outcome. getkey hands out keys in order and
 * throws once none is left; run catches that and returns null. The script position outlives a
 * line, so one script can feed several runs.
 */
#include "tests/support/recording_editor.h"

#include <utility>

#include "editor/editing_keys.h"

void RecordingEditor::bindEditingKeys() {
    ::bindEditingKeys(*this);
}

void RecordingEditor::setScript(std::vector<KeyCode> keys) {
    script = std::move(keys);
    next = 0;
}

char* RecordingEditor::run(const char* initial) {
    scriptRanOut = false;
    endingOutput.clear();
    try {
        return readLine(initial);
    } catch (const ScriptExhausted&) {
        return nullptr;
    }
}

KeyCode RecordingEditor::getkey() {
    if (beforeKey) beforeKey(*this, keysRead);
    if (next >= script.size()) {
        // Taken before the throw, while the line's fields still hold; the flag set next sends
        // later output to endingOutput.
        stateAtEnd = state();
        scriptRanOut = true;
        throw ScriptExhausted();
    }
    ++keysRead;
    return script[next++];
}

void RecordingEditor::onStart() {
    ++starts;
    keysRead = 0;
    outputAtStart = output.size();
}

LineState RecordingEditor::state() const {
    LineState s;
    s.pos = pos;
    s.len = len;
    s.capacity = capacity;
    if (buf != nullptr) s.line.assign(buf, buf + len);
    if (attr != nullptr) s.classes.assign(attr, attr + len);
    return s;
}

std::vector<std::string> RecordingEditor::historyTexts() const {
    std::vector<std::string> texts;
    for (const HistoryNode* node = top; node != nullptr; node = node->prev)
        texts.insert(texts.begin(), std::string(node->text, node->length));
    return texts;
}

std::vector<KeyCode> keysOf(const std::string& text) {
    std::vector<KeyCode> keys;
    // The cast keeps byte 0x83 at 131 where plain char is signed.
    for (char c : text) keys.push_back(static_cast<unsigned char>(c));
    return keys;
}
