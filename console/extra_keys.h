#pragma once

#include "console/init_file.h"
#include "editor/basic_keys.h"
#include "editor/line_input.h"

// Keys beyond the default table, bound on the console editor with bindKey. Each row takes
// a key the default table leaves to ignoreKey (or gives a default key more to do).
struct ExtraBinding {
    KeyCode code;
    KeyBinding command;
};

// A command of a class derived from LineInput, as a binding; only an object of that class
// may be given the binding.
template <class Editor>
inline KeyBinding bindingOf(CommandResult (Editor::*command)(KeyCode)) {
    return static_cast<KeyBinding>(command);
}

// Binds every extra key on the editor, unless only the basic keys are wanted.
void bindExtraKeys(LineInput& editor, const ExtraBinding* rows, int count);

// The readline init file's settings, read as readline reads it: $INPUTRC, else
// ~/.inputrc. Under QUORLINE_KEYS=basic the file is not read and the settings stay empty.
InitSettings initFileSettings();

// The mode lines are edited in: QUORLINE_KEYS=vi, else the init file's editing-mode.
// Always emacs under QUORLINE_KEYS=basic.
EditingMode editingModeFor(const InitSettings& settings);
