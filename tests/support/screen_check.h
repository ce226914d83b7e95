#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/recording_editor.h"
#include "tests/support/virtual_screen.h"

// The display discipline: the row shows the prompt and the line (blank after them, over
// width columns in all; by default prompt and line only), and the cursor stands at the
// column of pos. Compared through stand-ins, so Shift_JIS text checks one column a byte.
::testing::AssertionResult showsLine(const VirtualScreen& screen, const std::string& prompt,
                                     const std::string& line, int pos, int row = 0, int width = -1);

// The invariants of the edit buffer: classes 0 to 2 only; a lead byte followed by its
// trail, except a lone lead byte that ends the line; no trail byte without its lead; pos
// between 0 and len, never on a trail byte; len not above capacity.
::testing::AssertionResult bufferInvariantsHold(const LineState& state);
