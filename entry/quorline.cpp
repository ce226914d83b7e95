// The REXX external function: reads one edited line and returns it as the result.
#include <rexxsaa.h>

#include <string>
#include <type_traits>

#include "common/heap.h"
#include "entry/call_codes.h"
#include "entry/caller_text.h"
#include "entry/exported_functions.h"
#include "entry/history_setup.h"
#include "entry/key_setup.h"
#include "entry/line_call.h"
#include "entry/rexx_values.h"
#include "entry/the_input.h"
#include "platform/console.h"

namespace {

// The line in the caller's encoding; a character it cannot hold fails the call (the line
// is in the history by then, for Up to bring back).
APIRET returnLine(const CallerText& caller, const char* line, int length, PRXSTRING result) {
    std::string text;
    if (!caller.fromLine(line, static_cast<std::size_t>(length), text)) return errorNotConvertible;
    return copyResult(text, result);
}

APIRET readOneLine(const CallerText& caller, const char* prompt, const char* initial,
                   PRXSTRING result, LineEnding& ending) {
    const platform::InputMode mode = platform::inputMode();
    if (mode != platform::InputMode::keys)
        return readDataLine(caller, prompt, mode, result, ending);
    TtyCannaInputR& input = theInput();
    setUpHistoryOnce(input);
    setUpKeysOnce(input);
    const LineScreen screen(input, prompt);
    applyKeyseqTimeout(input);

    char* line = input.readLine(initial);
    if (line == nullptr) {
        ending = LineEnding::escape;
        setEmpty(result);
        return 0;
    }
    ending = LineEnding::enter;
    const int length = input.lineLength();
    const APIRET rc = returnLine(caller, line, length, result);
    // A non-empty line now belongs to the history; an empty one is stored nowhere.
    if (length == 0) heapRelease(line);
    return rc;
}

}  // namespace

static_assert(std::is_same_v<decltype(quorline), RexxFunctionHandler>);

APIRET APIENTRY quorline(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
    return runLineCall(result, [&](const CallerText& caller, PRXSTRING out, LineEnding& ending) {
        std::string promptText, initialText;
        const bool hasPrompt = argumentText(argc, argv, 0, promptText) != nullptr;
        const bool hasInitial = argumentText(argc, argv, 1, initialText) != nullptr;
        // Refused before anything is written: a text the line cannot hold is the caller's
        // mistake, and a stand-in would hide it.
        if (!caller.intoLine(promptText) || !caller.intoLine(initialText))
            return errorNotConvertible;
        return readOneLine(caller, hasPrompt ? promptText.c_str() : nullptr,
                           hasInitial ? initialText.c_str() : nullptr, out, ending);
    });
}
