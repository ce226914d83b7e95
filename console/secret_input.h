#pragma once

#include <string>

#include "editor/line_input.h"

// The editor for a secret (a password): the line is edited with the same keys, but none of
// it is drawn, or one `*` stands for each character; it goes into no history and no kill
// ring, Tab completes nothing, the conversion never sees its keys, and every block that
// held its text is wiped before it goes back to the heap.
class SecretInput : public LineInput {
  public:
    enum class Echo { nothing, stars };

    explicit SecretInput(Echo echo);
    ~SecretInput() override;

    // Reads the secret into text (Shift_JIS; wiped by its owner); false when cancelled.
    // Throws what a read throws, the line wiped first.
    bool readSecret(std::string& text);

    // After a stop (job control): the prompt and the stars again where the cursor is.
    void setPrompt(const char* text) { prompt = text != nullptr ? text : ""; }
    void resumeScreen();

    KeyCode getkey() override;
    void putchr(int c) override;
    void backspace(int n) override;
    void showLineEnd() override;  // the stars drawn whole, the cursor after them
    void onEnd() override;

    // A paste goes in at the cursor as typed text does; a line end in it accepts.
    CommandResult insertSecretPaste(KeyCode key);

  private:
    // The stars for the line as it stands, the cursor among them, over those shown before.
    void showStars();
    int charactersBefore(int at) const;
    void forgetLine();

    Echo echo;
    std::string prompt;
    int shownStars = 0;  // stars on the screen, and the cursor after this many of them
    int shownCursor = 0;
    UndoList::Pause noUndo{undo};  // undo is no key here: nothing of the line is kept
};
