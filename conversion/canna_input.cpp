#include "conversion/canna_input.h"

unsigned char CannaInput::startupPending = 1;
int CannaInput::conversionActive = 0;
int (*CannaInput::jrKanjiString)(int, int, char*, int, jrKanjiStatus*) = nullptr;
int (*CannaInput::jrKanjiControl)(int, int, char*) = nullptr;
void* CannaInput::cannaModule = nullptr;
char CannaInput::defaultInitPath[37] = "?:/usr/local/canna/lib/default.canna";
KeyCode CannaInput::pendingKeys[pendingKeysSize] = {};
int CannaInput::pendingIndex = 0;
char* CannaInput::modeString = nullptr;
char CannaInput::modeCopy[modeCopySize] = {};

CannaInput::CannaInput(int columns, int rows) : LineInput(), eucOutput(0) {
    startupOnce();
    this->columns = columns;
    statusRow = rows;
    preeditWidth = 0;
    statusWidth = -1;
}

// The conversion library is left alone here: shutting it down is the exit routine's job.
CannaInput::~CannaInput() = default;

void CannaInput::setScreenSize(int columns, int rows) {
    this->columns = columns;
    statusRow = rows;
}
