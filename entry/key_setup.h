#pragma once

#include "console/tty_canna_input.h"

// The readline init file on the editor, once for the process, before its first line.
void setUpKeysOnce(TtyCannaInputR& input);

// Within each call's terminal session, which sets the wait that tells Esc from a sequence
// from QUORLINE_ESC_DELAY: the init file's keyseq-timeout takes its place unless
// QUORLINE_ESC_DELAY is set.
void applyKeyseqTimeout(const TtyCannaInputR& input);
