// The readline init file on the console editor: its variables, bindings and macros.
#include <limits>

#include "console/extra_keys.h"
#include "console/readline_names.h"
#include "console/tty_canna_input.h"
#include "platform/encoding/line_codec.h"
#include "terminal_model/key_sequence_codes.h"

namespace {

// A macro that runs itself (directly or through others) stops here instead of for ever.
constexpr int macroRunLimit = 100;

// A macro's keys: its text, in the locale's encoding as the file is, becomes the line's
// Shift_JIS; false when it holds what the line cannot take.
bool macroKeys(const std::string& macro, std::vector<KeyCode>& keys) {
    if (platform::isAsciiText(macro.data(), macro.size())) return keyCodesOfSequence(macro, keys);
    const platform::LineCodec toLine(platform::codesetFromEnvironment(),
                                     platform::callerTakesLocaleText());
    std::string sjis;
    const platform::LineCodec::Outcome outcome =
        toLine.toLine(macro.data(), macro.size(), sjis, platform::LineCodec::Invalid::fail);
    return outcome.valid && outcome.refused == 0 && keyCodesOfSequence(sjis, keys, true);
}

}  // namespace

void TtyCannaInputR::readInitFileOnce() {
    if (initFileRead) return;
    initFileRead = true;
    keySettings = initFileSettings();
    mode = editingModeFor(keySettings);
    applyInitSettings(keySettings);
}

void TtyCannaInputR::applyInitSettings(const InitSettings& settings) {
    if (settings.bellStyle) bellQuiet = *settings.bellStyle != BellStyle::audible;
    if (settings.completionQueryItems) {
        // readline asks from this many matches on; 0 never asks.
        const int items = *settings.completionQueryItems;
        listedWithoutAsking = items == 0 ? std::numeric_limits<std::size_t>::max()
                                         : static_cast<std::size_t>(items) - 1;
    }
    if (settings.showAllIfAmbiguous) listsAtOnce = *settings.showAllIfAmbiguous;
    if (settings.markDirectories) marksDirectories = *settings.markDirectories;
    for (const InitBinding& binding : settings.bindings) bindFromInitFile(binding);
}

// The bindings of the keymap the keys are read with: emacs's, or in vi mode its insert
// keymap's, which is the key table of insert mode (command mode reads its keys itself).
void TtyCannaInputR::bindFromInitFile(const InitBinding& binding) {
    const Keymap used = mode == EditingMode::vi ? Keymap::viInsert : Keymap::emacs;
    if (binding.keymap != used || binding.keys.empty()) return;
    BoundSequences::Entry entry;
    entry.keys = binding.keys;
    if (binding.function.empty()) {
        if (!macroKeys(binding.macro, entry.macro)) return;
    } else {
        entry.command = commandNamed(binding.function);
        if (entry.command == nullptr) return;  // a function quorline does not have
    }
    const KeyCode first = entry.keys.front();
    if (first < 0 || first >= keyTableSize) return;  // a character always inserts itself
    if (entry.command != nullptr && entry.keys.size() == 1) return bindKey(first, entry.command);
    const KeyBinding follow = bindingOf(&TtyCannaInputR::followSequence);
    if (keyBinding(first) != follow) {
        firstKeysBefore.emplace_back(first, keyBinding(first));
        bindKey(first, follow);
    }
    sequences.add(std::move(entry));
}

KeyBinding TtyCannaInputR::bindingBefore(KeyCode first) const {
    for (const auto& [key, command] : firstKeysBefore)
        if (key == first) return command;
    return &LineInput::ignoreKey;
}

void TtyCannaInputR::putBack(const std::vector<KeyCode>& keys, std::size_t from) {
    for (std::size_t i = keys.size(); i > from; --i) queuedKeys.push_front(keys[i - 1]);
}

// The longest bound sequence the keys make wins; the keys read after it are read again.
// When they make none, the first key does what it did before and the rest are read again.
CommandResult TtyCannaInputR::followSequence(KeyCode key) {
    std::vector<KeyCode> keys{key};
    const BoundSequences::Entry* matched = sequences.exact(keys);
    std::size_t matchedLength = matched != nullptr ? 1 : 0;
    while (sequences.continues(keys)) {
        keys.push_back(getkey());
        if (const BoundSequences::Entry* longer = sequences.exact(keys)) {
            matched = longer;
            matchedLength = keys.size();
        }
    }
    if (matched == nullptr) {
        putBack(keys, 1);
        const KeyBinding before = bindingBefore(key);
        countedCommand = before;
        return (this->*before)(key);
    }
    putBack(keys, matchedLength);
    if (matched->command != nullptr) {
        countedCommand = matched->command;
        return (this->*matched->command)(keys[matchedLength - 1]);
    }
    if (++macrosInARow <= macroRunLimit)
        queuedKeys.insert(queuedKeys.begin(), matched->macro.begin(), matched->macro.end());
    return commandGoOn;
}
