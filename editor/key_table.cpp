/*
 * Maps key codes to editor commands and sets up and tears down the editor around that map. Editors
 * start out sharing one default table, built when the first of them is constructed. The first
 * bindKey call gives an editor a private copy, and keyBinding reads whichever table keyTable
 * points to. Codes outside the table fall back to insertChar.
 */
#include <new>

#include "common/heap.h"
#include "editor/line_input.h"

KeyTable defaultKeyTable;
// Tested by each constructor, so the shared table is filled once, before its first use.
bool defaultKeyTableBuilt = false;

namespace {

struct DefaultBinding {
    KeyCode code;
    KeyBinding command;
};

// The named default bindings; every other code is ignored, except 32 to 255, which insert.
const DefaultBinding defaultBindings[] = {
    {1, &LineInput::beginningOfLine},                  // Ctrl-A
    {2, &LineInput::backwardChar},                     // Ctrl-B
    {4, &LineInput::deleteChar},                       // Ctrl-D
    {5, &LineInput::endOfLine},                        // Ctrl-E
    {6, &LineInput::forwardChar},                      // Ctrl-F
    {8, &LineInput::backDeleteChar},                   // Backspace, Ctrl-H
    {9, &LineInput::completeFileName},                 // Tab
    {10, &LineInput::acceptLine},                      // Ctrl-J
    {11, &LineInput::killToEnd},                       // Ctrl-K
    {13, &LineInput::acceptLine},                      // Enter
    {14, &LineInput::nextHistory},                     // Ctrl-N
    {16, &LineInput::previousHistory},                 // Ctrl-P
    {25, &LineInput::pasteCommand},                    // Ctrl-Y
    {27, &LineInput::cancelLine},                      // Esc
    {extendedKey(0x47), &LineInput::beginningOfLine},  // Home
    {extendedKey(0x48), &LineInput::previousHistory},  // Up
    {extendedKey(0x4B), &LineInput::backwardChar},     // Left
    {extendedKey(0x4D), &LineInput::forwardChar},      // Right
    {extendedKey(0x4F), &LineInput::endOfLine},        // End
    {extendedKey(0x50), &LineInput::nextHistory},      // Down
    {extendedKey(0x53), &LineInput::deleteChar},       // Delete
    {extendedKey(0x92), &LineInput::pasteCommand},     // Ctrl-Insert
};

void buildDefaultKeyTable() {
    // The three steps go from general to particular, each overwriting the one before: code 65 goes
    // from ignoreKey to insertChar, code 13 from ignoreKey to acceptLine.
    defaultKeyTable.fill(&LineInput::ignoreKey);
    for (KeyCode code = 32; code <= 255; ++code) defaultKeyTable[code] = &LineInput::insertChar;
    for (const DefaultBinding& binding : defaultBindings)
        defaultKeyTable[binding.code] = binding.command;
    defaultKeyTableBuilt = true;
}

bool inKeyTable(int code) {
    return code >= 0 && code < keyTableSize;
}

}  // namespace

LineInput::LineInput()
    : buf(nullptr),
      attr(nullptr),
      pos(0),
      len(0),
      capacity(0),
      ownTable(nullptr),
      keyTable(&defaultKeyTable),
      previousCommand(nullptr),
      killRing(nullptr) {
    if (!defaultKeyTableBuilt) buildDefaultKeyTable();
}

LineInput::~LineInput() {
    if (ownTable != nullptr) {
        // The table was made by placement new in a heap block, so it is destroyed by hand and the
        // block released separately. The shared table is never released here, as ownTable stays
        // null without a private copy.
        ownTable->~KeyTable();
        heapRelease(ownTable);
    }
}

void LineInput::onStart() {}
void LineInput::onEnd() {}
// With this null result pasteCommand leaves the line unchanged.
const char* LineInput::pasteText() {
    return nullptr;
}
bool LineInput::keyWaiting() {
    return false;
}

void LineInput::showLineEnd() {}

void LineInput::bindKey(int code, KeyBinding binding) {
    // A code outside the table has nothing to rebind: it always inserts itself.
    if (!inKeyTable(code)) return;
    if (ownTable == nullptr) {
        void* block = heapAllocate(sizeof(KeyTable));
        if (block == nullptr) return;  // no private table: the binding stays as it was
        // Copies the whole default table, so keys not rebound keep their commands and other
        // editors notice nothing.
        ownTable = new (block) KeyTable(defaultKeyTable);
        keyTable = ownTable;
    }
    (*ownTable)[code] = binding;
}

KeyBinding LineInput::keyBinding(int code) const {
    // Agrees with bindKey, which refuses such codes, and keeps the index below within the table.
    if (!inKeyTable(code)) return &LineInput::insertChar;
    return (*keyTable)[code];
}
