#include "tests/support/virtual_screen.h"

char standIn(unsigned char byte) {
    if (byte >= 0x20 && byte <= 0x7E) return static_cast<char>(byte);
    // 94 printable non-space characters, '!' to '~'.
    return static_cast<char>('!' + byte % 94);
}

std::string standIn(const std::string& text) {
    std::string mapped;
    mapped.reserve(text.size());
    for (char c : text) mapped += standIn(static_cast<unsigned char>(c));
    return mapped;
}

namespace {

std::string asSaveRestore(const std::string& raw) {
    std::string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw.compare(i, 3, "\33[s") == 0) {
            out += "\0337";
            i += 2;
        } else if (raw.compare(i, 3, "\33[u") == 0) {
            out += "\0338";
            i += 2;
        } else {
            out += raw[i];
        }
    }
    return out;
}

}  // namespace

VirtualScreen::VirtualScreen(int rows, int columns) : terminal(rows, columns) {}

void VirtualScreen::feed(const OutputRecorder& output) {
    // The generation catches a recorder cleared and refilled since; by size alone its first new
    // events would be skipped.
    if (fedFrom != &output || fedGeneration != output.generation()) fed = 0;
    fedFrom = &output;
    fedGeneration = output.generation();
    std::string pending;
    const auto& events = output.events();
    for (; fed < events.size(); ++fed) {
        const OutputEvent& event = events[fed];
        switch (event.kind) {
            case OutputEvent::Kind::text:
                pending += standIn(static_cast<unsigned char>(event.value));
                break;
            case OutputEvent::Kind::backspace:
                // A negative count would convert to a huge size.
                if (event.value > 0) pending.append(event.value, '\b');
                break;
            case OutputEvent::Kind::sequence:
                pending += asSaveRestore(event.sequence);
                break;
        }
    }
    terminal.write(pending);
}

void VirtualScreen::feedText(const std::string& text) {
    terminal.write(standIn(text));
}

void VirtualScreen::feedSequence(const std::string& raw) {
    terminal.write(asSaveRestore(raw));
}

std::string VirtualScreen::row(int rowIndex, int width) const {
    std::string text;
    text.reserve(width);
    // Past the emulator's last column nothing is added, so the result can be shorter than width.
    for (int column = 0; column < width && column < terminal.columns; ++column) {
        const uint32_t c = terminal.cell(rowIndex, column).chars[0];
        text += c == 0 ? ' ' : (c < 0x80 ? static_cast<char>(c) : '?');
    }
    return text;
}

int VirtualScreen::cursorRow() const {
    return terminal.cursor().row;
}

int VirtualScreen::cursorColumn() const {
    return terminal.cursor().col;
}
