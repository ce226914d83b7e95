#include "entry/line_call.h"

#include <cstdio>
#include <new>

#include "editor/errors.h"
#include "entry/call_codes.h"
#include "entry/rexx_values.h"
#include "entry/the_input.h"
#include "platform/console.h"

APIRET runLineCall(PRXSTRING result, const LineRead& read) {
    if (result == nullptr) return errorFailed;
    if (!theInputReady()) return errorNotReady;
    // Whatever the interpreter's own stream holds goes out before the prompt. A line that
    // is data writes nothing, and the stream stays the interpreter's to flush when it will.
    if (platform::inputMode() != platform::InputMode::data) std::fflush(stdout);

    LineEnding ending = LineEnding::none;
    int signal = 0;
    APIRET rc;
    try {
        rc = read(CallerText::fromEnvironment(), result, ending);
    } catch (const platform::InputInterrupted& interrupt) {
        signal = interrupt.signal;
        ending = LineEnding::halt;
        rc = 0;
    } catch (const platform::InputEnded&) {
        ending = LineEnding::endOfInput;
        rc = errorEndOfInput;
    } catch (const MallocError&) {
        rc = errorNoMemory;
    } catch (const std::bad_alloc&) {
        rc = errorNoMemory;
    } catch (...) {
        rc = errorFailed;
    }
    noteLineEnding(ending);
    if (rc != 0 || signal != 0) setEmpty(result);
    // The session is gone and the terminal restored: the host handles the signal now (or
    // its default action ends the process here).
    if (signal != 0) platform::raiseAgain(signal);
    return rc;
}

APIRET readDataLine(const CallerText& caller, const char* prompt, platform::InputMode mode,
                    PRXSTRING result, LineEnding& ending) {
    if (mode != platform::InputMode::plainTerminal) prompt = nullptr;
    const std::string line =
        caller.inLocale() ? platform::readDataLineAsIs(prompt) : platform::readDataLine(prompt);
    ending = LineEnding::enter;
    return copyResult(line, result);
}

LineScreen::LineScreen(TtyCannaInput0& input, const char* prompt) {
    // Within the session: a signal ends a start-up that does not.
    input.startEngine();
    input.setScreenSize(session.columns(), session.rows());
    input.followTerminal();
    session.onResize([&input](int columns, int rows, int cursorRow) {
        input.resizeScreen(columns, rows, cursorRow);
    });
    session.onJobControl([&input] { input.suspendScreen(); }, [&input] { input.resumeScreen(); });
    session.onRefusedCharacter([&input] { input.bell(); });
    input.setPrompt(prompt);
    if (prompt != nullptr) platform::standardOutput().writeText(prompt);
}
