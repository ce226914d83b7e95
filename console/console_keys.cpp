// The console editor's keys beyond the default table. Add a row for each new key.
#include <iterator>

#include "console/extra_keys.h"
#include "console/tty_canna_input.h"

namespace {

const ExtraBinding consoleKeys[] = {
    {extendedKey(0x30), &LineInput::backwardWord},  // Alt-B
    {extendedKey(0x21), &LineInput::forwardWord},   // Alt-F
    {extendedKey(0x73), &LineInput::backwardWord},  // Ctrl-Left
    {extendedKey(0x74), &LineInput::forwardWord},   // Ctrl-Right
};

}  // namespace

void TtyCannaInputR::bindConsoleKeys() {
    bindExtraKeys(*this, consoleKeys, static_cast<int>(std::size(consoleKeys)));
}
