#pragma once

#include "console/tty_canna_input.h"

// The readline init file on the editor, once for the process, before its first line; its
// keyseq-timeout becomes the wait that tells Esc from a sequence, unless
// QUORLINE_ESC_DELAY gives that wait.
void setUpKeysOnce(TtyCannaInputR& input);
