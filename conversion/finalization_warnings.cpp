#include "conversion/finalization_warnings.h"

#include <cstdio>

#include "conversion/euc_text.h"
#include "conversion/euc_to_sjis.h"

namespace {

constexpr int warningBufferSize = 256;

void writeShiftJis(const char* text) {
    std::fputs(text, stderr);
}

}  // namespace

void writeFinalizationWarnings(char** warnings) {
    if (warnings == nullptr) return;
    for (char** warning = warnings; *warning != nullptr; ++warning) {
        // Shift_JIS is never longer than EUC-JP: whole units that fit convert in place.
        char text[warningBufferSize];
        copyWholeEuc(text, sizeof text, *warning, warningBufferSize);
        eucToSjis(text, text);
        writeShiftJis(text);
        std::fputc('\n', stderr);
    }
    std::fflush(stderr);
}
