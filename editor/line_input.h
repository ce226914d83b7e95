#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/byte_class.h"
#include "common/key_code.h"
#include "editor/errors.h"
#include "editor/histories.h"
#include "editor/inserted_text.h"
#include "editor/kill_ring.h"
#include "editor/undo_list.h"
#include "search/name_list.h"

class LineInput;

enum class CompletionOutcome { noMatch, unchanged, completed };

// The matches of a Tab, held for a listing: the list the directory search gave, the length
// of the directory part every item's text begins with, and the mask the listed items meet;
// or, without a list, the program's own words that matched.
struct HeldMatches {
    std::unique_ptr<NameList> names;
    int directoryPart = 0;
    uint32_t mask = 0;
    std::vector<std::string> words;
};

// The completion mask that every entry meets, whatever its attributes.
constexpr uint32_t allAttributes = 0xFFFFFFFFu;

// A key command; it may name a virtual operation, whose override is then called.
using KeyBinding = CommandResult (LineInput::*)(KeyCode);
using KeyTable = std::array<KeyBinding, keyTableSize>;

// Shared by every editor that has not rebound a key; filled by the first constructor.
extern KeyTable defaultKeyTable;
extern bool defaultKeyTableBuilt;

// The line editor: edit buffer, key table, read loop and commands. Everything that
// touches the screen or the keyboard is a virtual operation of a derived class.
class LineInput : public Histories {
  public:
    LineInput();

    // What a derived class gives its bodies: the keyboard, the screen and the hooks. A
    // KeyBinding may name one of these, and the call then reaches the override.
    virtual KeyCode getkey() = 0;
    virtual void putchr(int c) = 0;
    virtual void backspace(int n) = 0;
    virtual void onStart();
    virtual void onEnd();
    virtual const char* pasteText();
    virtual ~LineInput();
    // True when getkey can hand out a key at once, without waiting for one: the read loop
    // then holds typed characters back and inserts the whole run as one edit. Without it
    // (here) every key is handled on its own.
    virtual bool keyWaiting();
    // The cursor has gone to the end of a line that is ending, whose buffer still holds it:
    // a display that shows only part of a long line shows that end (here nothing).
    virtual void showLineEnd();

    LineInput(const LineInput&) = delete;
    LineInput& operator=(const LineInput&) = delete;

    // Reads one line; null when cancelled or when the buffer cannot be had. A non-empty
    // line belongs to the history; the caller only reads it.
    char* readLine(const char* initial);

    void bindKey(int code, KeyBinding binding);
    KeyBinding keyBinding(int code) const;

    // Edit-buffer primitives.
    void redrawTail(int n);
    // The one way the line is drawn again in place: from the display cursor, the line's
    // bytes from index `from` on over at least `columns` columns (blanks past the line's
    // end), then the cursor comes back (backspace, also by 0). No half of a character is
    // drawn alone: a trail byte at `from` shows as a blank, and a lead byte written last
    // takes its trail with it. With keepLeadingBlank the cursor stays behind such a
    // blank. Returns the columns the cursor stays ahead of where it was: 1 or 0.
    int repaint(int from, int columns, bool keepLeadingBlank = false);
    CommandResult insertChar(KeyCode key);
    // Inserts the text at the cursor with one gap, one write of its bytes and one redraw
    // of the rest of the line; the cursor ends behind it.
    void insertAtCursor(const InsertedText& text);
    int insertString(const char* text, int at);
    int replaceRange(int at, int oldCount, const char* text, int count);

    // Editing commands.
    CommandResult acceptLine(KeyCode key);
    CommandResult cancelLine(KeyCode key);
    CommandResult ignoreKey(KeyCode key);
    CommandResult deleteChar(KeyCode key);
    CommandResult backDeleteChar(KeyCode key);
    CommandResult forwardChar(KeyCode key);
    CommandResult backwardChar(KeyCode key);
    CommandResult beginningOfLine(KeyCode key);
    CommandResult endOfLine(KeyCode key);
    CommandResult killToEnd(KeyCode key);
    CommandResult killLine(KeyCode key);
    CommandResult pasteCommand(KeyCode key);

    // History browsing.
    CommandResult previousHistory(KeyCode key);
    CommandResult nextHistory(KeyCode key);
    // The previous / next entry that begins with the text before the cursor, which stays.
    CommandResult previousMatchingEntry(KeyCode key);
    CommandResult nextMatchingEntry(KeyCode key);

    // File-name completion.
    // Completes as completeWithMask does and tells whether the line changed. With held,
    // also hands out the names found, for a listing.
    CompletionOutcome completeWord(uint32_t mask, HeldMatches* held);
    // The same from the program's own words instead of file names: the words that begin
    // with the word before the cursor (letters without regard to case, as names are
    // found), their common prefix taken as completeWord takes it; with held, hands them
    // out as they are.
    CompletionOutcome completeFromWords(const std::vector<std::string>& words, HeldMatches* held);
    CommandResult completeFileName(KeyCode key);
    CommandResult completeDirectory(KeyCode key);

    // Word movement: letters, digits and double-byte characters form words.
    CommandResult backwardWord(KeyCode key);
    CommandResult forwardWord(KeyCode key);

    // Kills: the text deleted goes to the kill ring, if the editor has one.
    CommandResult killTextToEnd(KeyCode key);
    CommandResult killTextToStart(KeyCode key);
    CommandResult killBlankWordBefore(KeyCode key);
    CommandResult killWordBefore(KeyCode key);
    CommandResult killWordAfter(KeyCode key);
    // Right after a yank: the yanked text gives way to the kill before it.
    CommandResult yankRotate(KeyCode key);

    CommandResult transposeChars(KeyCode key);

    // Undo the last edit of this line, back to the line as the read began.
    CommandResult undoEdit(KeyCode key);
    // Ctrl-X and a second key: Ctrl-U undo, Ctrl-X exchangePointAndMark.
    CommandResult ctrlXPrefix(KeyCode key);
    // The command of Ctrl-X and this second key; null when there is none.
    static KeyBinding ctrlXCommand(KeyCode second);

    // Readline's commands for keys the default table ignores. Words are those of the word
    // keys; a count (digitArgument) is taken as readline takes it.
    // The case of the word from the cursor on, ASCII and full-width Latin letters; the
    // cursor ends behind it. A negative count: the words before the cursor, which stays.
    CommandResult upcaseWord(KeyCode key);
    CommandResult downcaseWord(KeyCode key);
    CommandResult capitalizeWord(KeyCode key);
    // The word before the cursor and the one after it change places; the cursor ends
    // behind both. At the end of the line: the last two words.
    CommandResult transposeWords(KeyCode key);
    // The next key goes into the line as the character it is (Tab, a control byte); a key
    // without a character does what it always does.
    CommandResult quotedInsert(KeyCode key);
    // The cursor goes to the next (previous) place of the character typed next.
    CommandResult characterSearch(KeyCode key);
    CommandResult characterSearchBackward(KeyCode key);
    // The last blank-separated word of the newest history entry; again right after, the
    // one of the entry before takes its place.
    CommandResult yankLastArg(KeyCode key);
    CommandResult beginningOfHistory(KeyCode key);
    CommandResult endOfHistory(KeyCode key);  // back to the line being typed
    CommandResult setMark(KeyCode key);
    CommandResult exchangePointAndMark(KeyCode key);
    // Every edit of this line undone at once: the line as the read began.
    CommandResult revertLine(KeyCode key);
    // Alt-digits (and Alt-minus) make a count, which digits typed after them extend; the
    // command of the key after the count takes it.
    CommandResult digitArgument(KeyCode key);
    CommandResult killWholeLine(KeyCode key);
    // The word before the cursor up to a blank or a slash.
    CommandResult unixFilenameRubout(KeyCode key);

  protected:
    // Edit buffer: owned only while a line is read.
    char* buf;
    unsigned char* attr;  // one ByteClass per byte of buf
    int32_t pos;
    int32_t len;
    int32_t capacity;

    KeyTable* ownTable;  // private copy after the first bindKey
    KeyTable* keyTable;  // the table in use

    // The command of the key before the one being handled in this line; null at its start.
    KeyBinding previousCommand;
    // Where kills keep their text; null keeps none. The class that sets it owns the ring.
    KillRing* killRing;
    // The count of the command being run: 1 unless digitArgument gave another.
    int32_t commandCount = 1;
    // The command a count or a prefix key ran: what the next key follows, not the one
    // bound to the key that began it.
    KeyBinding countedCommand = nullptr;
    // A directory that completion completes whole gets a slash (readline's
    // mark-directories).
    bool marksDirectories = true;
    // The edits of the line being read.
    UndoList undo;
    // The line's text is a secret: its blocks are wiped before they go back to the heap,
    // also when they grow. The class that sets it wipes what the history took.
    bool wipesText = false;

    // A place an incremental search reached: the entry shown there (null: the line
    // itself, when there is no history), its browsing index, and the byte where the
    // search text begins.
    struct SearchPlace {
        HistoryNode* entry;
        int32_t index;
        int at;
    };
    // Browsing as a search starts it: the line being typed is the scratch entry shown.
    SearchPlace beginSearchBrowsing();
    // The nearest place where text begins, from `from` towards the older (backward) or
    // newer entries: in from's own entry at or before (after) its byte, strictly so when
    // beyond, then anywhere in each entry further on.
    bool findInHistory(const std::string& text, bool backward, const SearchPlace& from, bool beyond,
                       SearchPlace& found) const;
    void showSearchPlace(const SearchPlace& place);
    void endSearchBrowsing();  // at the scratch entry, browsing ends

    LineSnapshot snapshotOfLine() const;
    void showSnapshot(const LineSnapshot& line);  // the line, its classes and cursor again
    void endBrowsing();

    // Inserts the typed characters the read loop holds back, as one edit. Whatever draws
    // or may wait for a key while a line is read calls it first, so that the screen
    // never shows the line without them.
    void insertHeldKeys();

    // Writes count bytes from the cursor on, moving the cursor behind them.
    void echoForward(int count);
    // Steps over whole characters of the line, by their byte classes.
    int charStartBefore(int at) const;
    int charEndAt(int at) const;
    // Moves the cursor to a character boundary, writing the bytes it passes forward.
    void moveCursorTo(int at);
    // Writes the whole line again from its start, blanking the columns a longer line
    // used; the cursor ends at the end of the line.
    void showWholeLine(int blank);
    // A character that belongs to a word (letters, digits, double-byte characters, half-width
    // katakana), and a blank.
    bool wordCharAt(int at) const;
    bool blankCharAt(int at) const;
    // Deletes the characters from index from to index to, with the cursor between them;
    // killSpan keeps them in the kill ring.
    void eraseSpan(int from, int to);
    void killSpan(int from, int to);

  private:
    // Read loop steps.
    bool obtainBuffers(const char* initial);
    void showInitialText(const char* initial);
    CommandResult runKeys();
    CommandResult runCommand(KeyBinding command, KeyCode key);
    bool noteEdit(KeyBinding command);
    void settleEdit(KeyBinding command, bool noted);
    char* finishAccepted(bool& ended);
    void leaveAtLineEnd();
    void leaveAtLineEndAnyway() noexcept;
    void abandonLine(bool ended);
    void releaseBuffers();
    void* resizeLineBlock(void* block, std::size_t wanted);
    void releaseLineBlock(void* block);  // a block of capacity bytes

    // Typed characters read while more keys waited, not inserted yet.
    InsertedText heldKeys;

    // Edit-buffer helpers.
    void openGap(int at, int n);
    void closeGap(int at, int n);
    // Every change of the line's bytes or classes tells undo first what it takes away.
    void noteChange(int at, int removed, int inserted);
    void storeClassified(int at, const char* text, int count);
    int joinMarkBefore(const InsertedText& text);
    void settleLoneLeads(int at, int count);
    void makeScratchEntry();
    void showHistoryEntry();
    bool lineIsText(const char* text, int length) const;  // the line holds exactly these bytes
    bool beginsLikeLine(const HistoryNode& entry) const;
    void showEntryBeginningLikeLine(bool older);

    // File-name completion's steps.
    void wordBeforeCursor(int* start, int* length, char** copy);
    void completeWithMask(uint32_t mask);
    CompletionOutcome putCompletion(int start, int n, const char* prefix, int common,
                                    bool addsSlash);

    // Word boundaries around an index.
    int wordStartBefore(int at) const;
    int wordEndAfter(int at) const;
    // The start of the run of non-blank characters that ends at the index.
    int blankSeparatedStart(int at) const;

    // The counted commands' steps.
    enum class CaseChange { upper, lower, capital };
    CommandResult changeCaseOfWords(CaseChange change);
    // The next key, when it is a character; 0 when not, after that key's own command ran.
    KeyCode typedCharacter(CommandResult& result);
    int findCharacter(KeyCode character, int from, bool backward) const;
    CommandResult searchToCharacter(bool backward);
    CommandResult runCounted(KeyBinding command, KeyCode key, int32_t count);

    // Ctrl-@ marks a place in the line; -1 while none is marked.
    int32_t mark = -1;
    // What the last yankLastArg put in: the entry it came from and where it lies.
    struct LastArgument {
        const HistoryNode* entry = nullptr;
        int at = 0;
        int length = 0;
    };
    LastArgument lastArgument;

    bool followsKill() const;
};
