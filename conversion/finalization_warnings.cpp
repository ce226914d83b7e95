#include "conversion/finalization_warnings.h"

#include <cstdio>
#include <string>

#include "common/char_class.h"
#include "conversion/euc_text.h"
#include "conversion/euc_to_sjis.h"
#include "platform/encoding/codeset.h"
#include "terminal_model/char_width.h"
#include "terminal_model/output_encoder.h"

namespace {

constexpr int warningBufferSize = 256;

std::string inTerminalCodeset(const platform::OutputEncoder& encoder, const char* sjis) {
    std::string out;
    const auto* text = reinterpret_cast<const unsigned char*>(sjis);
    while (*text != 0) {
        const int length = sjisCharLength(reinterpret_cast<const char*>(text));
        encoder.characterOrControl(text, length, out);
        text += length;
    }
    return out;
}

}  // namespace

void writeFinalizationWarnings(char** warnings) {
    if (warnings == nullptr) return;
    // Standard error is the user's terminal too: the texts go in the terminal's codeset.
    const platform::OutputEncoder encoder(platform::codesetFromEnvironment(),
                                          platform::ambiguousWidthFromEnvironment());
    for (char** warning = warnings; *warning != nullptr; ++warning) {
        // Shift_JIS is never longer than EUC-JP: whole units that fit convert in place.
        char text[warningBufferSize];
        copyWholeEuc(text, sizeof text, *warning, warningBufferSize);
        eucToSjis(text, text);
        std::fputs(inTerminalCodeset(encoder, text).c_str(), stderr);
        std::fputc('\n', stderr);
    }
    std::fflush(stderr);
}
