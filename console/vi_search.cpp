// vi's / and ? through the history: the text typed on the status row, then the nearest
// older (/) or newer (?) entry that holds it; n and N find the next in either direction.
#include <string>
#include <vector>

#include "common/key_names.h"
#include "console/extra_keys.h"
#include "console/tty_canna_input.h"

namespace {

// The text of the keys typed: a double-byte character's two bytes, a byte's one.
std::string textOf(const std::vector<KeyCode>& keys) {
    std::string text;
    for (KeyCode key : keys) {
        if (key >= 0x8100) text += static_cast<char>(key >> 8);
        text += static_cast<char>(key & 0xFF);
    }
    return text;
}

bool isCharacterKey(KeyCode key) {
    return (key >= 32 && key != 127 && key < extendedKeyBase) || key >= 0x8100;
}

}  // namespace

CommandResult TtyCannaInputR::viSearchPrompt(bool older) {
    const std::string before = statusText();
    const std::string label = older ? "/" : "?";
    std::vector<KeyCode> typed;
    for (;;) {
        showStatusText(label + textOf(typed));
        const KeyCode key = getkey();
        if (key == key::enter || key == key::ctrlJ) break;
        const bool erase = key == key::backspace || key == 127;
        if (key == key::esc || key == key::ctrlG || (erase && typed.empty())) {
            showStatusText(before);
            return commandGoOn;
        }
        if (erase)
            typed.pop_back();
        else if (isCharacterKey(key))
            typed.push_back(key);
    }
    showStatusText(before);
    // An empty text searches for the last one again, as vi does.
    if (!typed.empty()) vi.searchText = textOf(typed);
    vi.searchOlder = older;
    return viSearchAgain(older);
}

CommandResult TtyCannaInputR::viSearchAgain(bool older) {
    if (vi.searchText.empty()) {
        bell();
        return commandGoOn;
    }
    SearchPlace from = beginSearchBrowsing();
    // Not in the entry shown: from the next one on.
    from.at = older ? -1 : (from.entry != nullptr ? from.entry->length + 1 : len + 1);
    SearchPlace found{};
    if (!findInHistory(vi.searchText, older, from, true, found)) {
        endSearchBrowsing();
        bell();
        return commandGoOn;
    }
    showSearchPlace(found);
    moveCursorTo(0);
    endSearchBrowsing();
    return commandGoOn;
}
