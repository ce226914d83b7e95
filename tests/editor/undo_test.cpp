#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/key_names.h"
#include "tests/support/recording_editor.h"

namespace {

// Lines of megabytes: their output is not kept, nor shown on an emulator.
class QuietEditor : public RecordingEditor {
  public:
    void putchr(int) override {}
    void backspace(int) override {}
};

// Edits of a long line hold more than the undo list keeps: the oldest go, but never the
// line as the read began.
TEST(Undo, ComesBackToTheInitialLinePastItsMemoryLimit) {
    QuietEditor editor;
    editor.bindEditingKeys();
    editor.setPaste(std::string(300000, 'p'));
    std::vector<KeyCode> keys(12, key::ctrlY);
    keys.insert(keys.end(), 20, key::ctrlUnderscore);
    editor.setScript(keys);
    editor.run("start");
    EXPECT_EQ(editor.stateAtEnd.line, "start");
    EXPECT_EQ(editor.stateAtEnd.pos, 5);
}

}  // namespace
