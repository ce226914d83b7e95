/*
 * Gathers the console editor's start-up choices: extra key rows, init file settings and editing
 * mode. Each of the three entry points asks basicKeysOnly first, so that choice overrides both
 * INPUTRC and QUORLINE_KEYS=vi.
 */
#include "console/extra_keys.h"

#include <cstdlib>
#include <cstring>

#include "platform/files/text_file.h"

namespace {

constexpr std::size_t largestInitFile = 1 << 20;

std::string environmentText(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

}  // namespace

void bindExtraKeys(LineInput& editor, const ExtraBinding* rows, int count) {
    if (basicKeysOnly()) return;
    for (int i = 0; i < count; ++i) editor.bindKey(rows[i].code, rows[i].command);
}

InitSettings initFileSettings() {
    if (basicKeysOnly()) return {};
    InitFileContext context;
    context.terminalName = environmentText("TERM");
    context.home = environmentText("HOME");
    // Included files are fetched through this callback too, so they get the same size limit as the
    // first file.
    context.readFile = [](const std::string& path, std::string& text) {
        return platform::readSmallFile(path, text, largestInitFile);
    };
    std::string path = environmentText("INPUTRC");
    if (path.empty()) {
        if (context.home.empty()) return {};
        path = context.home + "/.inputrc";
    }
    return readInitFile(path, context);
}

EditingMode editingModeFor(const InitSettings& settings) {
    if (basicKeysOnly()) return EditingMode::emacs;
    // The comparison is exact: any value but lower-case vi leaves the choice to the init file.
    const char* keys = std::getenv("QUORLINE_KEYS");
    if (keys != nullptr && std::strcmp(keys, "vi") == 0) return EditingMode::vi;
    return settings.editingMode;
}
