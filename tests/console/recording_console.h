#pragma once

#include <deque>
#include <string>

#include "platform/console.h"
#include "tests/support/output_recorder.h"

// Stands in for the terminal layer at link time: what the console classes write is
// recorded as the bytes of the OS/2 console stream (a backspace as byte 8), and the
// keyboard hands out scripted bytes.
struct RecordingConsole {
    std::string bytes;   // everything written, in order
    std::string events;  // 'w' write, 'F' flush, 'K' key byte read: the order of waits
    int flushes = 0;
    std::deque<int> keys;
    bool typedAhead = false;  // the keys wait all at once, as in a paste
    OutputRecorder output;    // the same writes, text told from sequences, for a screen

    void clear() {
        output.clear();
        bytes.clear();
        events.clear();
        flushes = 0;
        keys.clear();
        typedAhead = false;
    }
};

RecordingConsole& recording();
