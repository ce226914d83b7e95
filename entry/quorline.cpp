// The REXX external function: reads one edited line and returns it as the result.
#include <rexxsaa.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>

#include "common/heap.h"
#include "editor/errors.h"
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

APIRET copyResult(const char* line, int length, PRXSTRING result) {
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

// A line that is data: no editor, no conversion, and no prompt unless a plain terminal
// shows it, as a shell's read does. The initial text cannot be edited there.
APIRET readDataLine(const char* prompt, platform::InputMode mode, PRXSTRING result) {
    if (prompt != nullptr && mode == platform::InputMode::plainTerminal)
        platform::writePlainText(prompt);
    const std::string line = platform::readDataLine();
    return copyResult(line.data(), static_cast<int>(line.size()), result);
}

APIRET readOneLine(const char* prompt, const char* initial, PRXSTRING result) {
    const platform::InputMode mode = platform::inputMode();
    if (mode != platform::InputMode::keys) return readDataLine(prompt, mode, result);
    TtyCannaInputR& input = theInput();
    setUpHistoryOnce(input);
    platform::TerminalSession session;
    input.setScreenSize(session.columns(), session.rows());
    session.onResize([&input](int columns, int rows, int cursorRow) {
        input.resizeScreen(columns, rows, cursorRow);
    });
    input.setPrompt(prompt);
    if (prompt != nullptr) platform::standardOutput().writeText(prompt);

    char* line = input.readLine(initial);
    if (line == nullptr) {
        setEmpty(result);
        return 0;
    }
    const int length = input.lineLength();
    const APIRET rc = copyResult(line, length, result);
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
        std::string promptText, initialText;
        const char* prompt = argumentText(argc, argv, 0, promptText);
        const char* initial = argumentText(argc, argv, 1, initialText);
        rc = readOneLine(prompt, initial, result);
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
