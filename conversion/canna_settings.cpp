#include "conversion/canna_settings.h"

#include <canna/jrkanji.h>

#include <string>

namespace {

// The library drops its server connection after this many keys in direct mode and
// makes a new one when Japanese input comes on; the finalisation then warns that it
// could not unmount each dictionary of the connection it dropped, where nothing failed.
// 0: the connection is kept.
constexpr char keepConnection[] = "(setq n-keys-to-disconnect 0)";

// The modes a reading is in: typed, changed to another class, converted, listed.
constexpr const char* readingModes[] = {"yomi-mode", "mojishu-mode", "tankouho-mode",
                                        "ichiran-mode"};

struct FunctionKey {
    const char* name;
    const char* functions;
};

constexpr FunctionKey functionKeys[] = {
    {"F6", "hiragana zenkaku"}, {"F7", "katakana zenkaku"}, {"F8", "katakana hankaku"},
    {"F9", "romaji zenkaku"},   {"F10", "romaji hankaku"},
};

std::string functionKeyBindings() {
    std::string text = "(progn";
    for (const char* mode : readingModes) {
        for (const FunctionKey& key : functionKeys) {
            text += std::string(" (set-key '") + mode + " \"\\" + key.name + "\" '(" +
                    key.functions + "))";
        }
    }
    return text + ")";
}

// The request takes the address of the text's pointer.
void parse(ControlEntry control, std::string text) {
    char* pointer = text.data();
    control(conversionContext, KC_PARSE, reinterpret_cast<char*>(&pointer));
}

}  // namespace

void applyCannaSettings(ControlEntry control, bool functionKeys) {
    parse(control, keepConnection);
    if (functionKeys) parse(control, functionKeyBindings());
}
