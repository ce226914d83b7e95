/*
 * Plays scripted keys through an editor and hands back what the last of them changed and wrote,
 * while checking the screen and the buffer on the way out. A hook marks the moment the setup keys
 * are done, and output from that mark on counts as written. Afterwards the whole line's output is
 * replayed on a new screen and compared with the final line.
 */
#include "tests/editor/key_run.h"

#include "common/heap.h"

KeyRun runKeys(RecordingEditor& editor, const char* initial, const std::vector<KeyCode>& setup,
               const std::vector<KeyCode>& keys) {
    std::vector<KeyCode> script = setup;
    script.insert(script.end(), keys.begin(), keys.end());
    editor.setScript(script);
    const std::size_t firstKey = setup.size();
    const std::size_t outputStart = editor.output.size();
    KeyRun run;
    std::size_t mark = editor.output.size();
    editor.beforeKey = [&](RecordingEditor& e, std::size_t index) {
        // Reached even when keys is empty, since the hook also runs just before the script runs
        // out.
        if (index == firstKey) {
            mark = e.output.size();
            run.before = e.state();
        }
    };
    editor.run(initial);
    // The hook refers to locals of this call, so it must not stay in the editor.
    editor.beforeKey = nullptr;
    // A key that ended the line early would leave later keys unplayed and the results meaningless.
    EXPECT_TRUE(editor.exhausted());
    run.after = editor.stateAtEnd;
    run.written = editor.output.bytes(mark);
    run.backspaceCalls = editor.output.backspaceCalls(mark);

    VirtualScreen screen;
    OutputRecorder thisLine;
    // The recorder keeps output of earlier lines too; only this line's events belong on the new
    // screen.
    for (std::size_t i = outputStart; i < editor.output.size(); ++i) {
        const OutputEvent& event = editor.output.events()[i];
        if (event.kind == OutputEvent::Kind::text) thisLine.putchr(event.value);
        if (event.kind == OutputEvent::Kind::backspace) thisLine.backspace(event.value);
    }
    screen.feed(thisLine);
    EXPECT_TRUE(showsLine(screen, "", run.after.line, run.after.pos, 0, checkedColumns));
    EXPECT_TRUE(bufferInvariantsHold(run.after));
    return run;
}

KeyRun runKeys(const char* initial, const std::vector<KeyCode>& setup,
               const std::vector<KeyCode>& keys) {
    RecordingEditor editor;
    return runKeys(editor, initial, setup, keys);
}

void acceptTyped(RecordingEditor& editor, const std::string& line) {
    std::vector<KeyCode> keys = keysOf(line);
    keys.push_back(key::enter);
    editor.setScript(keys);
    char* accepted = editor.run(nullptr);
    ASSERT_NE(accepted, nullptr);
    // The text of any other line belongs to the history, and releasing it here would leave the
    // entry with a dead pointer.
    if (line.empty()) heapRelease(accepted);
}
