#pragma once

#include "common/key_code.h"
#include "conversion/buffer_sizes.h"
#include "conversion/untrusted_reading.h"

// What the conversion front end keeps of the typing between the engine's calls: the commit
// queue, what the display shows again and the guard's evidence. The editor's own
// (CannaInput::conversion), which outlives each call as the editor does; written by its key
// loop, read only while conversion is on.
struct ConversionState {
    // Keys of a commit not yet handed out, handed out first by the next getkey, also in
    // the next call.
    KeyCode pendingKeys[pendingKeysSize] = {};
    int pendingIndex = 0;
    // The mode text the library reported last (EUC-JP), shown again when a call starts;
    // null until it reports one.
    char* modeString = nullptr;
    char modeCopy[modeCopySize] = {};
    // The echo that came with a commit (EUC-JP): the reading the library went on to,
    // shown once the committed keys are handed out. Empty when there is none.
    char heldEcho[echoCopySize] = {};
    int heldRevPos = 0;  // its segment
    int heldRevLen = 0;
    // The guide line the library holds (EUC-JP), empty when it holds none. The library
    // reports it only when it changes, so it is shown again with every mode shown.
    char guideCopy[guideCopySize] = {};
    int guideRevPos = 0;  // the candidate chosen in it, in bytes
    int guideRevLen = 0;
    // The state the reading of a guarded library is in now; the reading outlives the
    // call, and so does the risk.
    ReadingRisk readingRisk = ReadingRisk::none;
    // The number of the mode the library last reported (Canna's, <canna/mfdef.h>).
    int libraryMode = 0;
    // The key that made the guard commit the reading, handled next as if typed then, once
    // the committed keys are handed out; 0 when none waits.
    KeyCode keyAfterCommit = 0;
};
