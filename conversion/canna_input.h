#pragma once

#include "conversion/buffer_sizes.h"
#include "conversion/conversion_state.h"
#include "conversion/preedit_marks.h"
#include "editor/line_input.h"

struct LibraryStatus;

// The editor with the kana-kanji conversion library between keyboard and line.
class CannaInput : public LineInput {
  public:
    CannaInput(int columns, int rows);
    ~CannaInput() override;

    KeyCode getkey() override;
    // A queued key, or one the keyboard has at once.
    bool keyWaiting() override;

    // The status line and the raw keyboard, given their bodies by the console classes.
    virtual void statusPrintf(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
    virtual void statusClear() = 0;
    virtual KeyCode rawGetkey() = 0;
    // True when rawGetkey has a key at once; here never.
    virtual bool rawKeyWaiting();

    // True when the conversion library's guide line got another width.
    bool setScreenSize(int columns, int rows);
    // After the guide line's width changed with the list open: the list is paged again at
    // the new width, the same candidate chosen, and the guide line, mode and preedit kept
    // for the screen to be drawn again (nothing is drawn here).
    void repageGuideLine();

    // The process's conversion engine (conversion/conversion_engine.h) started, once, by the
    // first call that reads keys from a terminal; when the engine failed as it started, the
    // bottom row says so as the guide line. Its shut-down is the exit routine's.
    void startEngine();

    // Preedit, guide line and mode display.
    void erasePreedit();
    void preeditPrintf(PreeditText encoding, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
    // The library's echo (EUC-JP, zero-terminated) as the preedit, between bars, its
    // segment marked.
    void showReading(const char* echo, int revPos, int revLen);
    int showGuideLine(const LibraryStatus* status, const char* mode);
    bool keepGuideLine(const LibraryStatus* status);
    bool guideHeld() const;
    void showMode(const char* mode);
    void showModeAndGuide(const char* mode);
    static bool isBlank(const char* text);
    // Draws the preedit on screen again from the cursor at pos (after the line was drawn
    // again), leaving the cursor behind it.
    void drawPreeditAgain();
    // Where the preedit goes; from QUORLINE_PREEDIT when the editor is made.
    void setPreeditStyle(PreeditStyle style);
    // Draws what follows as marked, until the next mark (here nothing: no marks).
    virtual void markText(TextMark mark);

    // Whether keys compose Japanese now: conversion is on and the library's mode is not
    // its direct one (a blank mode text).
    bool japaneseInputOn() const;
    // While the status row is lent (a search shows its text there), a call shows the mode
    // there only when a reading or a list needs it.
    void lendStatusRow(bool lent) { statusRowLent = lent; }

  protected:
    // What is kept of the typing between the engine's calls, for the session: the editor
    // lives as long (there is one, theInput).
    ConversionState conversion;
    int32_t columns;
    int32_t statusRow;
    int32_t preeditWidth;
    int32_t statusWidth;
    // Columns from pos to the display cursor while a preedit is shown: inside it where it
    // pushes the line along, preeditWidth where it covers the line.
    int32_t preeditCursor;
    // The bytes of the text statusPrintf formats that are drawn reversed (the candidate
    // chosen in the guide line); none unless the guide line is shown.
    int32_t markedStatusFrom;
    int32_t markedStatusLength;

    bool pushesPreedit() const;
    // From the display cursor: the rest of the preedit and the line behind it, over at
    // least this many columns (with pastLineEnd: and that many past the line's end), and
    // back.
    void rewriteBehindCursor(int columns, bool pastLineEnd = false);

  private:
    // What the preedit shows, preeditWidth bytes of Shift_JIS, for drawing it again.
    char shownPreedit[preeditBufferSize];
    TextMark shownMarks[preeditBufferSize];
    bool statusRowLent = false;
    PreeditStyle preeditStyle;

    void showPreedit(const char* text, const TextMark* marks, int n, int cursor);
    void writePreedit(int from, int to);

    KeyCode nextTypedKey();
    KeyCode commitBefore(KeyCode typedKey);
    int commitReading(unsigned char* buffer);
    bool handOutCommitted(const unsigned char* text, int count, KeyCode typedKey, KeyCode* key);
    bool noteStatus(const LibraryStatus& status);
    void noteMode(const LibraryStatus& status);
    void keepMode(const LibraryStatus& status);
    void followGuideLine();
    void noteReading(const LibraryStatus& status);
    void showEcho(const LibraryStatus& status, bool* guideShown);
    void holdEcho(const LibraryStatus& status);
    void showHeldEcho();
    void printModeAndGuide(const char* mode);
    bool keyUnseen(int code, LibraryStatus* status);
    void keepShownReading(const char* echo, int revPos, int revLen);
    void buildReading(const char* echo, int revPos, int revLen, char* text, TextMark* marks, int* n,
                      int* cursor);
};
