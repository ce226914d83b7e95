#pragma once

#include <canna/jrkanji.h>

#include "editor/line_input.h"

// The editor with the kana-kanji conversion library between keyboard and line.
class CannaInput : public LineInput {
public:
    CannaInput(int columns, int rows);
    ~CannaInput() override;

    KeyCode getkey() override;

    // Virtual operations added at this level, in slot order.
    virtual void statusPrintf(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
    virtual void statusClear() = 0;
    virtual KeyCode rawGetkey() = 0;

    void setScreenSize(int columns, int rows);

    // One-time start-up and shut-down of the conversion library.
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
    static unsigned char pendingKeys[256];
    static int pendingIndex;
    static char* modeString;
    static char modeCopy[20];

protected:
    int32_t eucOutput;
    int32_t columns;
    int32_t statusRow;
    int32_t preeditWidth;
    int32_t statusWidth;
};
