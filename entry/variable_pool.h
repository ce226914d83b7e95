#pragma once

#include <string>
#include <vector>

// The calling program's variables, through the interpreter's variable pool: valid only
// during a call of one of the library's functions.

// The values of stem.1 ... stem.n, n being the value of stem.0 (a whole number). The stem
// is a name such as `words` or `words.`. False when stem.0 or one of the items is not set,
// stem.0 is no whole number, or the name is no stem's.
bool fetchStemItems(std::string stem, std::vector<std::string>& items);
