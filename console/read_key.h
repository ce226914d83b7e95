#pragma once

#include "common/key_code.h"

// Flushes standard output, then reads one key press.
KeyCode readKey();
