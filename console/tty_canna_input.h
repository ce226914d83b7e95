#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "console/bound_sequences.h"
#include "console/init_file.h"
#include "console/vi_state.h"
#include "conversion/canna_input.h"
#include "platform/terminal/text_marks.h"

// Writes to the console: the line's bytes, backspaces and the status line.
class TtyCannaInput0 : public CannaInput {
  public:
    TtyCannaInput0(int columns, int rows);
    ~TtyCannaInput0() override;

    void putchr(int c) override;
    void backspace(int n) override;
    void statusPrintf(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    void statusClear() override;
    void markText(TextMark mark) override;
    // The marks the terminal draws (none: the bars alone show the preedit).
    void setTextMarks(platform::TextMarks marks) { textMarks = marks; }
    // The marks of the terminal TERM names, looked up again only when TERM changed.
    void followTerminal();

    // The terminal now has this size, and the cursor is on this screen row (1-based; 0
    // when unknown): a status line that is shown moves to the new bottom row.
    void resizeScreen(int columns, int rows, int cursorRow);

    // The process stops (job control): the status row is erased, and kept for resume,
    // which draws prompt, line and status row again where the cursor now is.
    void suspendScreen();
    void resumeScreen();
    // On a line taller than the screen: when the cursor has left the screen's rows, the
    // line is drawn again so that they show the rows around it.
    void keepCursorOnScreen();
    void showLineEnd() override { keepCursorOnScreen(); }

    // The prompt written before the line, for drawing it again.
    void setPrompt(const char* text);
    // Clears the screen, then draws prompt, line and status line again from the top.
    CommandResult redrawScreen(KeyCode key);
    // Tab: completes; when it cannot, rings the bell, and on the second Tab in a row
    // lists the matches below the line instead.
    CommandResult completeOrList(KeyCode key);
    // The program's own words for Tab (Shift_JIS): tried before file names, which Tab
    // completes when none of them matches. An empty list drops them.
    void setCompletionWords(std::vector<std::string> words) { programWords = std::move(words); }
    // The names a Tab held for the next one go when the line ends.
    void dropHeldMatches();
    // The bell for a key that cannot act, unless the init file's bell-style keeps it
    // quiet.
    void bell();
    // Ctrl-R / Ctrl-S: incremental search towards older / newer history entries.
    CommandResult searchBackward(KeyCode key);
    CommandResult searchForward(KeyCode key);

  protected:
    // Shows a Shift_JIS text on the status row (cut to the width as every status text);
    // an empty one erases the row.
    void showStatusText(const std::string& text);
    // The status row's text as it stands, for showing it again.
    std::string statusText() const;
    // A mark shown before the status text, such as the vi mode's; empty for none.
    void setModeMark(const std::string& mark);
    // From the init file: the bell kept quiet, how many matches a listing shows without
    // asking first, and whether a Tab that cannot complete lists the matches at once.
    bool bellQuiet = false;
    std::size_t listedWithoutAsking = 100;
    bool listsAtOnce = false;

  private:
    static constexpr int statusBufferSize = 512;  // formatted text and its zero

    struct Search;

    void showStatus();
    void noteStatusMark(const char* text);
    void keepBottomRow(bool kept);
    bool isBlankStatus() const;
    void drawLineAgain();
    int fittingStatusWidth() const;
    CommandResult incrementalSearch(bool backward);
    bool takeSearchKey(Search& search, KeyCode key);
    CommandResult leaveSearch(Search& search, KeyCode key);
    void searchAgain(Search& search, bool backward);
    void extendSearch(Search& search, KeyCode key);
    void shortenSearch(Search& search);
    void eraseStatusRow();
    CommandResult listMatches(HeldMatches& held);
    bool confirmListing(std::size_t count, bool& pasted);

    // The Shift_JIS text last shown on the status line (statusWidth bytes), kept so a
    // resize can show it again.
    char shownStatus[statusBufferSize];
    // The part of it shown reversed (the candidate chosen), as bytes of shownStatus.
    int statusMarkStart = 0;
    int statusMarkLength = 0;
    std::string modeMark;
    void putModeMarkFirst();
    platform::TextMarks textMarks;
    std::string marksLookedUpFor;  // the TERM of textMarks
    bool marksLookedUp = false;
    TextMark markOn = TextMark::none;  // the mark the terminal draws text with now
    // While set, statusPrintf only takes the text, which the caller draws later.
    bool statusDrawingHeld = false;
    bool bottomRowKept = false;  // the line is kept off the bottom row for the status row
    std::string prompt;
    // The text of the last incremental search, which a search begun with a repeat takes.
    std::string lastSearchText;
    // The matches of a Tab that could not complete, for a Tab right after it to list.
    HeldMatches tabMatches;
    bool tabMatchesHeld = false;
    std::vector<std::string> programWords;
};

// Reads the keyboard and ends each line with a line feed.
class TtyCannaInputR : public TtyCannaInput0 {
  public:
    TtyCannaInputR(int columns, int rows);

    void onStart() override;
    void onEnd() override;
    KeyCode getkey() override;
    bool keyWaiting() override;
    KeyCode rawGetkey() override;
    bool rawKeyWaiting() override;

    // Text the terminal marked as pasted: one insertion and one redraw at the cursor, its
    // control bytes kept as characters; a line end in it accepts the line.
    CommandResult insertPaste(KeyCode key);
    // A yank puts back the newest kill (or the one a rotation went back to).
    const char* pasteText() override;

    // Bytes of the line readLine last returned (it may hold a zero byte).
    int lineLength() const { return len; }

    // The readline init file, read before the first line (as readline reads it), and the
    // mode lines are edited in (QUORLINE_KEYS=vi or the file's editing-mode).
    void readInitFileOnce();
    const InitSettings& initSettings() const { return keySettings; }
    EditingMode editingMode() const { return mode; }
    // The settings of an init file on this editor, and the bindings of the keymap in use:
    // emacs, or vi-insert in vi mode.
    void applyInitSettings(const InitSettings& settings);

    // The first key of a sequence the init file bound: reads the keys after it and runs
    // what they are bound to. Keys that make no bound sequence do what they did before.
    CommandResult followSequence(KeyCode key);

    // vi mode: Esc in insert mode, and every key in command mode.
    CommandResult viEscape(KeyCode key);
    CommandResult viCommandKey(KeyCode key);

  private:
    void bindConsoleKeys();
    void bindFromInitFile(const InitBinding& binding);
    KeyBinding bindingBefore(KeyCode first) const;
    void putBack(const std::vector<KeyCode>& keys, std::size_t from);

    // Sequences and macros of the init file, and the command each first key had before.
    BoundSequences sequences;
    std::vector<std::pair<KeyCode, KeyBinding>> firstKeysBefore;
    // Keys read before the keyboard's: a macro's, or keys read ahead that made no sequence.
    std::deque<KeyCode> queuedKeys;
    KeyCode nextInputKey();  // the queued key, else the conversion's
    bool inputKeyWaiting();
    int macrosInARow = 0;  // macros run without a key from the keyboard between

    // vi mode (console/vi_mode.cpp, vi_motions.cpp, vi_search.cpp).
    void viStartLine();
    void viEndLine();
    void viSetCommandMode(bool on);
    void viInsertAfterChange();
    void viChangeDone();
    CommandResult viRunCommand(KeyCode key, int count);
    CommandResult viOperator(KeyCode op, int count);
    CommandResult viKill(int from, int to, bool thenInsert);
    CommandResult viDeleteChars(KeyCode key, int n);
    CommandResult viReplaceChars(KeyCode with, int n);
    CommandResult viPut(bool after, int n);
    CommandResult viToggleCase(int n);
    CommandResult viHistory(bool older, int n);
    CommandResult viSearchPrompt(bool older);
    CommandResult viSearchAgain(bool older);
    bool viMotion(KeyCode key, int n, int& target, bool& inclusive);
    bool viFindMotion(int n, bool repeating, int& target, bool& inclusive);
    int viClassAt(int at, bool bigWords) const;
    int viNextWordStart(int at, bool bigWords) const;
    int viWordEnd(int at, bool bigWords) const;
    int viWordStartBefore(int at, bool bigWords) const;
    int viFirstNonBlank() const;
    int viFind(int at, KeyCode target, bool forward, bool before, int count, bool repeating) const;
    int viLastChar() const;
    ViState vi;

    bool initFileRead = false;
    InitSettings keySettings;
    EditingMode mode = EditingMode::emacs;

    // Lives as long as the editor, like the history: a kill can be yanked in a later line.
    KillRing kills;
};

// The terminal's bell, for a key that cannot act; QUORLINE_BELL=none keeps it quiet.
void ringBell();
