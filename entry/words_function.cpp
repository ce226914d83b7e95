// quorlineWords(stem): the program's own words for Tab, stem.1 ... stem.n (stem.0 = n);
// quorlineWords() drops them. Tab then completes the word before the cursor from them, and
// from file names when none of them matches.
#include <string>
#include <vector>

#include "entry/call_codes.h"
#include "entry/caller_text.h"
#include "entry/exported_functions.h"
#include "entry/rexx_values.h"
#include "entry/the_input.h"
#include "entry/variable_pool.h"

APIRET APIENTRY quorlineWords(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
    if (result == nullptr) return errorFailed;
    if (!theInputReady()) return errorNotReady;
    if (argc > 1) return errorBadArgument;
    try {
        std::string stem;
        std::vector<std::string> words;
        if (argumentText(argc, argv, 0, stem) != nullptr) {
            if (!fetchStemItems(stem, words)) return errorBadArgument;
            // In the line's Shift_JIS, as names are; an empty word completes nothing.
            const CallerText caller = CallerText::fromEnvironment();
            std::vector<std::string> kept;
            for (std::string& word : words) {
                if (!caller.intoLine(word)) return errorNotConvertible;
                if (!word.empty()) kept.push_back(std::move(word));
            }
            words = std::move(kept);
        }
        theInput().setCompletionWords(std::move(words));
        setEmpty(result);
        return 0;
    } catch (const std::bad_alloc&) {
        return errorNoMemory;
    }
}
