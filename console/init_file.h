#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/key_code.h"

// The readline init file ($INPUTRC, else ~/.inputrc) as far as quorline can honour it:
// key bindings and macros, the variables that have a meaning here, and the conditionals.
// Everything else in it (other variables, directives, unparsable lines) is passed over.

enum class EditingMode { emacs, vi };
enum class Keymap { emacs, viInsert, viCommand };
enum class BellStyle { none, visible, audible };

// One binding as the file gives it: its keys (decoded as the keyboard decodes them) and a
// function name in lower case, or a macro's bytes (escapes resolved) to be read as keys.
struct InitBinding {
    Keymap keymap = Keymap::emacs;
    std::vector<KeyCode> keys;
    std::string function;
    std::string macro;
};

// What the file set; a variable it left alone stays empty.
struct InitSettings {
    EditingMode editingMode = EditingMode::emacs;
    std::optional<BellStyle> bellStyle;
    std::optional<int> keyseqTimeout;  // milliseconds, 1 to 10000
    std::optional<int> completionQueryItems;
    std::optional<bool> showAllIfAmbiguous;
    std::optional<bool> markDirectories;
    std::optional<bool> completionIgnoreCase;
    std::vector<InitBinding> bindings;  // in the file's order: a later one wins
};

// What the file's conditionals and $include look at.
struct InitFileContext {
    std::string terminalName;  // TERM
    std::string home;          // for ~ in $include
    // Reads a whole file; false when it cannot.
    std::function<bool(const std::string& path, std::string& text)> readFile;
};

// Applies the lines of one file's text to the settings.
void applyInitText(const std::string& text, const InitFileContext& context, InitSettings& settings);

// Reads the file (and those it includes); settings stay default when it cannot be read.
InitSettings readInitFile(const std::string& path, const InitFileContext& context);
