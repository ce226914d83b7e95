#include "tests/support/recording_editor.h"

#include <utility>

#include "common/key_names.h"

void RecordingEditor::bindEditingKeys() {
    const std::pair<KeyCode, KeyBinding> keys[] = {
        {key::altB, &LineInput::backwardWord},
        {key::altF, &LineInput::forwardWord},
        {key::ctrlLeft, &LineInput::backwardWord},
        {key::ctrlRight, &LineInput::forwardWord},
        {key::ctrlK, &LineInput::killTextToEnd},
        {key::ctrlU, &LineInput::killTextToStart},
        {key::ctrlW, &LineInput::killBlankWordBefore},
        {key::altBackspace, &LineInput::killWordBefore},
        {key::altD, &LineInput::killWordAfter},
        {key::altY, &LineInput::yankRotate},
        {key::ctrlT, &LineInput::transposeChars},
        {key::ctrlUnderscore, &LineInput::undoEdit},
        {key::ctrlX, &LineInput::ctrlXPrefix},
        {key::pageUp, &LineInput::previousMatchingEntry},
        {key::pageDown, &LineInput::nextMatchingEntry},
        {key::altP, &LineInput::previousMatchingEntry},
        {key::altN, &LineInput::nextMatchingEntry},
        {key::ctrlV, &LineInput::quotedInsert},
        {key::altU, &LineInput::upcaseWord},
        {key::altL, &LineInput::downcaseWord},
        {key::altC, &LineInput::capitalizeWord},
        {key::altT, &LineInput::transposeWords},
        {key::ctrlRightBracket, &LineInput::characterSearch},
        {key::altCtrlRightBracket, &LineInput::characterSearchBackward},
        {key::altDot, &LineInput::yankLastArg},
        {key::altLess, &LineInput::beginningOfHistory},
        {key::altGreater, &LineInput::endOfHistory},
        {key::ctrlAt, &LineInput::setMark},
        {key::altR, &LineInput::revertLine},
        {key::altMinus, &LineInput::digitArgument},
        {key::altDigit(0), &LineInput::digitArgument},
        {key::altDigit(3), &LineInput::digitArgument},
        {key::altDigit(9), &LineInput::digitArgument},
    };
    for (const auto& [code, command] : keys) bindKey(code, command);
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
    for (char c : text) keys.push_back(static_cast<unsigned char>(c));
    return keys;
}
