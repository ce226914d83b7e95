#pragma once

#include <canna/jrkanji.h>

#include "editor/line_input.h"

// The conversion context of every call into the conversion library.
constexpr int conversionContext = 0;

// Sizes of the conversion front end's fixed buffers, terminating zeros included.
constexpr int resultBufferSize = 256;  // committed text, as given to the library
// One key at most for each committed byte, then a typed key and the terminating zero.
constexpr int pendingKeysSize = resultBufferSize + 2;
constexpr int echoCopySize = 256;
constexpr int modeCopySize = 20;
constexpr int preeditBufferSize = 512;
constexpr int guideCopySize = 512;

// The editor with the kana-kanji conversion library between keyboard and line.
class CannaInput : public LineInput {
  public:
    CannaInput(int columns, int rows);
    ~CannaInput() override;

    KeyCode getkey() override;

    // The status line and the raw keyboard, given their bodies by the console classes.
    virtual void statusPrintf(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
    virtual void statusClear() = 0;
    virtual KeyCode rawGetkey() = 0;

    void setScreenSize(int columns, int rows);

    // One-time start-up and shut-down of the conversion library. stopConversion is the
    // exit routine; it runs once, whether called at exit or when the library is unloaded.
    static void startupOnce();
    static void skipStartup();
    static void startConversion();
    static void stopConversion();
    static int homeInitMissing();
    static int scriptDriveDefault();

    // Preedit, guide line and mode display.
    void erasePreedit();
    void preeditPrintf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int showGuideLine(const jrKanjiStatus* status, const char* mode);
    void showMode(const char* mode);
    static int isBlank(const char* text);

    // Process-wide state of the conversion front end.
    static unsigned char startupPending;
    static int conversionActive;
    static int (*jrKanjiString)(int context, int code, char* buffer, int size,
                                jrKanjiStatus* status);
    static int (*jrKanjiControl)(int context, int request, char* argument);
    static void* cannaModule;  // module handle from DosLoadModule
    static char defaultInitPath[37];
    static KeyCode pendingKeys[pendingKeysSize];
    static int pendingIndex;
    static char* modeString;
    static char modeCopy[modeCopySize];

  protected:
    int32_t eucOutput;
    int32_t columns;
    int32_t statusRow;
    int32_t preeditWidth;
    int32_t statusWidth;

  private:
    KeyCode commitBefore(KeyCode typedKey);
    bool handOutCommitted(const unsigned char* text, int count, KeyCode typedKey, KeyCode* key);
    void noteMode(const jrKanjiStatus& status);
    void showEcho(const jrKanjiStatus& status, bool* guideShown);
};
