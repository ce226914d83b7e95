#pragma once

#include <string>
#include <vector>

#include "common/char_class.h"
#include "console/tty_canna_input.h"

// The console editor with its line set by hand, as the conversion loop would find it
// between two keys.
class ConsoleEditor : public TtyCannaInputR {
  public:
    explicit ConsoleEditor(int columns = 80, int rows = 25) : TtyCannaInputR(columns, rows) {
        buf = nullptr;
        attr = nullptr;
        pos = len = capacity = 0;
        setPreeditStyle(PreeditStyle::overwrite);
    }
    // The line's arrays are the test's, not the editor's.
    ~ConsoleEditor() override { buf = nullptr, attr = nullptr; }

    void setLine(const std::string& bytes, int cursor, int preedit = 0) {
        text.assign(bytes.begin(), bytes.end());
        classes.assign(bytes.size(), singleByteChar);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (isSjisLeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < bytes.size()) {
                classes[i] = leadByteChar;
                classes[++i] = trailByteChar;
            }
        }
        buf = text.data();
        attr = classes.data();
        len = capacity = static_cast<int>(bytes.size());
        pos = cursor;
        preeditWidth = preedit;
        preeditCursor = preedit;
    }
    int shownWidth() const { return statusWidth; }

  private:
    std::vector<char> text;
    std::vector<unsigned char> classes;
};
