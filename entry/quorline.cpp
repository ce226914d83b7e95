// The REXX external function: reads one edited line and returns it as the result.
#include <rexxsaa.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>

#include "common/heap.h"
#include "editor/errors.h"
#include "entry/caller_text.h"
#include "entry/history_setup.h"
#include "entry/the_input.h"
#include "platform/console.h"
#include "platform/memory/dos_alloc_mem.h"

extern "C" __attribute__((visibility("default"))) RexxFunctionHandler quorline;

namespace {

// Codes of a failed call (the interpreter raises a syntax error on any non-zero code).
constexpr APIRET errorNotReady = 6;  // the editor could not be built at load
constexpr APIRET errorNoMemory = ERROR_NOT_ENOUGH_MEMORY;
constexpr APIRET errorEndOfInput = 38;  // a loop that reads lines must stop
constexpr APIRET errorInterrupted = 95;
constexpr APIRET errorFailed = 31;
// A text that cannot cross between the caller's encoding and the line's Shift_JIS.
constexpr APIRET errorNotConvertible = ERROR_INVALID_PARAMETER;

// The interpreter's result buffer holds this many bytes, terminator included.
constexpr ULONG interpreterBufferSize = 256;

// An argument's text up to its first zero byte, never beyond its counted length.
const char* argumentText(ULONG argc, PRXSTRING argv, ULONG index, std::string& storage) {
    if (argc <= index || argv[index].strptr == nullptr) return nullptr;
    const char* text = argv[index].strptr;
    const auto* zero = static_cast<const char*>(std::memchr(text, 0, argv[index].strlength));
    storage.assign(text, zero ? zero - text : argv[index].strlength);
    return storage.c_str();
}

void setEmpty(PRXSTRING result) {
    if (result->strptr != nullptr) result->strptr[0] = 0;
    result->strlength = 0;
}

APIRET copyResult(const char* line, std::size_t length, PRXSTRING result) {
    const ULONG n = static_cast<ULONG>(length);
    if (result->strptr == nullptr || n + 1 > interpreterBufferSize) {
        void* block = nullptr;
        const APIRET rc = DosAllocMem(&block, static_cast<std::uint32_t>(n + 1),
                                      PAG_COMMIT | PAG_READ | PAG_WRITE);
        if (rc != 0) return rc;
        result->strptr = static_cast<char*>(block);
    }
    std::memcpy(result->strptr, line, n);
    result->strptr[n] = 0;
    result->strlength = n;
    return 0;
}

// The line in the caller's encoding; a character it cannot hold fails the call (the line
// is in the history by then, for Up to bring back).
APIRET returnLine(const CallerText& caller, const char* line, int length, PRXSTRING result) {
    std::string text;
    if (!caller.fromLine(line, static_cast<std::size_t>(length), text)) return errorNotConvertible;
    return copyResult(text.data(), text.size(), result);
}

// A line that is data: no editor, no conversion, and no prompt unless a plain terminal
// shows it, as a shell's read does. The initial text cannot be edited there. A caller
// that speaks the locale's encoding gets the bytes as they came.
APIRET readDataLine(const CallerText& caller, const char* prompt, platform::InputMode mode,
                    PRXSTRING result) {
    if (mode != platform::InputMode::plainTerminal) prompt = nullptr;
    const std::string line =
        caller.inLocale() ? platform::readDataLineAsIs(prompt) : platform::readDataLine(prompt);
    return copyResult(line.data(), line.size(), result);
}

APIRET readOneLine(const CallerText& caller, const char* prompt, const char* initial,
                   PRXSTRING result) {
    const platform::InputMode mode = platform::inputMode();
    if (mode != platform::InputMode::keys) return readDataLine(caller, prompt, mode, result);
    TtyCannaInputR& input = theInput();
    setUpHistoryOnce(input);
    platform::TerminalSession session;
    input.setScreenSize(session.columns(), session.rows());
    session.onResize([&input](int columns, int rows, int cursorRow) {
        input.resizeScreen(columns, rows, cursorRow);
    });
    session.onJobControl([&input] { input.suspendScreen(); }, [&input] { input.resumeScreen(); });
    input.setPrompt(prompt);
    if (prompt != nullptr) platform::standardOutput().writeText(prompt);

    char* line = input.readLine(initial);
    if (line == nullptr) {
        setEmpty(result);
        return 0;
    }
    const int length = input.lineLength();
    const APIRET rc = returnLine(caller, line, length, result);
    // A non-empty line now belongs to the history; an empty one is stored nowhere.
    if (length == 0) heapRelease(line);
    return rc;
}

}  // namespace

static_assert(std::is_same_v<decltype(quorline), RexxFunctionHandler>);

APIRET APIENTRY quorline(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
    if (result == nullptr) return errorFailed;
    if (!theInputReady()) return errorNotReady;
    // Whatever the interpreter's own stream holds goes out before the prompt.
    std::fflush(stdout);

    int signal = 0;
    APIRET rc;
    try {
        const CallerText caller = CallerText::fromEnvironment();
        std::string promptText, initialText;
        const bool hasPrompt = argumentText(argc, argv, 0, promptText) != nullptr;
        const bool hasInitial = argumentText(argc, argv, 1, initialText) != nullptr;
        // Refused before anything is written: a text the line cannot hold is the caller's
        // mistake, and a stand-in would hide it.
        if (!caller.intoLine(promptText) || !caller.intoLine(initialText))
            rc = errorNotConvertible;
        else
            rc = readOneLine(caller, hasPrompt ? promptText.c_str() : nullptr,
                             hasInitial ? initialText.c_str() : nullptr, result);
    } catch (const platform::InputInterrupted& interrupt) {
        signal = interrupt.signal;
        rc = errorInterrupted;
    } catch (const platform::InputEnded&) {
        rc = errorEndOfInput;
    } catch (const MallocError&) {
        rc = errorNoMemory;
    } catch (const std::bad_alloc&) {
        rc = errorNoMemory;
    } catch (...) {
        rc = errorFailed;
    }
    if (rc != 0) setEmpty(result);
    // The session is gone and the terminal restored: let the host handle the signal.
    if (signal != 0) platform::raiseAgain(signal);
    return rc;
}
