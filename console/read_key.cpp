#include "console/read_key.h"

#include "platform/console.h"

// Everything written since the last key is on the screen while the user is awaited.
KeyCode readKey() {
    platform::standardOutput().flush();
    return platform::keyboard().readKey();
}
