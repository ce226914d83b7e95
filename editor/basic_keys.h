#pragma once

// QUORLINE_KEYS=basic: only the original keys, for programs that rely on them; the
// console's extra bindings and the conversion's function keys stay off.
bool basicKeysOnly();
