#include "conversion/canna_input.h"

#include <cstdlib>

#include "conversion/guide_width.h"

CannaInput::CannaInput(int columns, int rows) : LineInput() {
    this->columns = columns;
    statusRow = rows;
    preeditWidth = 0;
    preeditCursor = 0;
    markedStatusFrom = 0;
    markedStatusLength = 0;
    statusWidth = -1;
    preeditStyle = preeditStyleNamed(std::getenv("QUORLINE_PREEDIT"));
}

// The conversion library is left alone here: shutting it down is the exit routine's job.
CannaInput::~CannaInput() = default;

bool CannaInput::setScreenSize(int columns, int rows) {
    this->columns = columns;
    statusRow = rows;
    return fitGuideLine(columns);
}
