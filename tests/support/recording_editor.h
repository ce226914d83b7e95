#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/line_input.h"
#include "tests/support/output_recorder.h"

// Thrown by RecordingEditor::getkey when its script has no key left; readLine then
// cancels the line, so a test never waits for a key that will not come.
struct ScriptExhausted : std::exception {
    const char* what() const noexcept override { return "key script exhausted"; }
};

// The edit buffer as a test sees it.
struct LineState {
    std::string line;                    // the len bytes of buf
    std::vector<unsigned char> classes;  // the len bytes of attr
    int pos = 0;
    int len = 0;
    int capacity = 0;
};

// A LineInput that takes its keys from a script and records what it writes.
class RecordingEditor : public LineInput {
  public:
    RecordingEditor() { killRing = &kills; }
    explicit RecordingEditor(std::vector<KeyCode> keys) : script(std::move(keys)) {
        killRing = &kills;
    }

    // Binds the editing commands beyond the default table on the keys the console
    // editor gives them (all but its own commands: Ctrl-L, Tab, Ctrl-R and Ctrl-S).
    void bindEditingKeys();

    // Replaces the keys still to come.
    void setScript(std::vector<KeyCode> keys);
    // While set, the keys still to come wait all at once, as typed ahead or pasted.
    bool typedAhead = false;
    // The text pasteText hands out; nullopt for the kill ring's, as the console editor
    // hands it out (none while nothing was killed, the library's behaviour).
    void setPaste(std::optional<std::string> text) { paste = std::move(text); }

    // Runs readLine on the script. When the script runs out, the state at that moment is
    // kept in stateAtEnd and the line is cancelled; exhausted() then tells so (until the
    // next run).
    char* run(const char* initial);
    bool exhausted() const { return scriptRanOut; }
    std::size_t keysLeft() const { return script.size() - next; }

    // Called at every getkey, before the next key is handed out: the previous key's
    // command has finished. The argument is the index of the key about to be given,
    // counted from the first key of the line.
    std::function<void(RecordingEditor&, std::size_t)> beforeKey;

    // What the keys wrote; once the script has run out, what the line's ending writes (the
    // line left from its end, as after any ending from outside) goes to endingOutput.
    OutputRecorder output;
    OutputRecorder endingOutput;
    int starts = 0;
    int ends = 0;
    std::size_t outputAtStart = 0;  // output events written before onStart
    std::size_t keysRead = 0;       // keys handed out in this line
    LineState stateAtEnd;

    // Views of the fields, valid while a line is read (in beforeKey).
    LineState state() const;
    const char* bufferPointer() const { return buf; }
    const unsigned char* classPointer() const { return attr; }

    // History and key table views.
    const HistoryNode* historyTop() const { return top; }
    const HistoryNode* historyCursor() const { return cursor; }
    int historyCount() const { return count; }
    int historyCursorIndex() const { return cursorIndex; }
    std::vector<std::string> historyTexts() const;  // oldest first, scratch excluded
    bool hasScratch() const { return top != nullptr && top->next != nullptr; }
    const KeyTable* activeTable() const { return keyTable; }
    const KeyTable* privateTable() const { return ownTable; }

    KeyCode getkey() override;
    void putchr(int c) override { written().putchr(c); }
    void backspace(int n) override { written().backspace(n); }
    void onStart() override;
    void onEnd() override { ++ends; }
    const char* pasteText() override { return paste ? paste->c_str() : kills.yank(pos); }
    bool keyWaiting() override { return typedAhead && next < script.size(); }

  private:
    std::vector<KeyCode> script;
    std::size_t next = 0;
    std::optional<std::string> paste;
    KillRing kills;
    bool scriptRanOut = false;

    OutputRecorder& written() { return scriptRanOut ? endingOutput : output; }
};

// The keys of a text, one KeyCode per byte.
std::vector<KeyCode> keysOf(const std::string& text);
