// quorlineSecret(prompt[, '*']): a line read with nothing of it drawn, or a `*` for each
// character; kept nowhere, completed and converted never, wiped before the call returns.
#include <cstring>
#include <string>

#include "console/secret_input.h"
#include "entry/call_codes.h"
#include "entry/caller_text.h"
#include "entry/exported_functions.h"
#include "entry/line_call.h"
#include "entry/rexx_values.h"
#include "platform/console.h"

namespace {

// Wiped when it goes, whatever way the call ends.
struct SecretText {
    std::string text;
    ~SecretText() { explicit_bzero(text.data(), text.size()); }
};

// Once the session is over (the keys not read handed back), the keyboard forgets what it
// still holds of the keys the secret was typed with.
struct KeysForgotten {
    ~KeysForgotten() { platform::keyboard().forgetKeysTaken(); }
};

APIRET returnSecret(const CallerText& caller, const std::string& line, PRXSTRING result) {
    SecretText out;
    if (!caller.fromLine(line.data(), line.size(), out.text)) return errorNotConvertible;
    return copyResult(out.text, result);
}

APIRET readSecretLine(const CallerText& caller, const char* prompt, SecretInput::Echo echo,
                      PRXSTRING result, LineEnding& ending) {
    SecretText line;
    const platform::InputMode mode = platform::inputMode();
    if (mode != platform::InputMode::keys) {
        const platform::EchoHidden unechoed;
        if (mode != platform::InputMode::plainTerminal) prompt = nullptr;
        line.text =
            caller.inLocale() ? platform::readDataLineAsIs(prompt) : platform::readDataLine(prompt);
        ending = LineEnding::enter;
        return copyResult(line.text, result);
    }
    const KeysForgotten forgotten;
    SecretInput input(echo);
    platform::TerminalSession session;
    session.onJobControl([] {}, [&input] { input.resumeScreen(); });
    input.setPrompt(prompt);
    if (prompt != nullptr) platform::standardOutput().writeText(prompt);
    if (!input.readSecret(line.text)) {
        ending = LineEnding::escape;
        setEmpty(result);
        return 0;
    }
    ending = LineEnding::enter;
    return returnSecret(caller, line.text, result);
}

}  // namespace

APIRET APIENTRY quorlineSecret(PCSZ, ULONG argc, PRXSTRING argv, PCSZ, PRXSTRING result) {
    return runLineCall(result, [&](const CallerText& caller, PRXSTRING out, LineEnding& ending) {
        std::string promptText, echoText;
        const bool hasPrompt = argumentText(argc, argv, 0, promptText) != nullptr;
        const bool hasEcho = argumentText(argc, argv, 1, echoText) != nullptr;
        if (argc > 2 || (hasEcho && echoText != "*")) return errorBadArgument;
        if (!caller.intoLine(promptText)) return errorNotConvertible;
        return readSecretLine(caller, hasPrompt ? promptText.c_str() : nullptr,
                              hasEcho ? SecretInput::Echo::stars : SecretInput::Echo::nothing, out,
                              ending);
    });
}
