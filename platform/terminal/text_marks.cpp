/*
 * Loads the terminfo entry named by TERM, asks it for two capabilities and frees it again, so no
 * terminal stays loaded afterwards.
 */
#include "platform/terminal/text_marks.h"

#include <curses.h>
#include <term.h>

#include <cstdlib>

namespace platform {

namespace {

bool hasString(const char* capability) {
    const char* value = tigetstr(capability);
    // tigetstr answers -1 for a name that is no string capability and null for one the entry
    // lacks.
    return value != nullptr && value != reinterpret_cast<const char*>(-1) && *value != 0;
}

}  // namespace

TextMarks textMarks() {
    const char* term = std::getenv("TERM");
    TextMarks marks;
    int error = 0;
    // No output descriptor: only the database entry is read.
    if (term == nullptr || setupterm(term, -1, &error) != OK) return marks;
    marks.reverse = hasString("rev");
    marks.underline = hasString("smul");
    del_curterm(cur_term);
    cur_term = nullptr;
    return marks;
}

}  // namespace platform
