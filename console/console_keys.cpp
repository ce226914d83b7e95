// The console editor's keys beyond the default table: the editing keys (editor/editing_keys.cpp)
// and the console's own commands. Add a row for each new key of the console's own.
#include <iterator>

#include "common/key_names.h"
#include "console/extra_keys.h"
#include "console/tty_canna_input.h"
#include "editor/editing_keys.h"

void TtyCannaInputR::bindConsoleKeys() {
    if (basicKeysOnly()) return;
    bindEditingKeys(*this);
    // Local: the editor is built when the library is loaded, which may come before the
    // initialisation of the library's other static objects.
    static const ExtraBinding consoleKeys[] = {
        {key::ctrlL, bindingOf(&TtyCannaInput0::redrawScreen)},
        {key::tab, bindingOf(&TtyCannaInput0::completeOrList)},
        {key::ctrlR, bindingOf(&TtyCannaInput0::searchBackward)},
        {key::ctrlS, bindingOf(&TtyCannaInput0::searchForward)},
    };
    bindExtraKeys(*this, consoleKeys, static_cast<int>(std::size(consoleKeys)));
}
