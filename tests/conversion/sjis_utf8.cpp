#include "vterm_screen.h"

#include <vterm.h>

#include <stdexcept>

#include "common/char_class.h"
#include "platform/encoding/iconv_handle.h"

namespace {

const platform::IconvHandle& sjisDecoder() {
    static const platform::IconvHandle decoder("UTF-8", "CP932");
    if (!decoder.valid()) throw std::runtime_error("iconv_open");
    return decoder;
}

}  // namespace

std::string sjisToUtf8(const std::string& sjis) {
    std::string utf8;
    for (std::size_t at = 0; at < sjis.size();) {
        const std::size_t length =
            isSjisLeadByte(static_cast<unsigned char>(sjis[at])) && at + 1 < sjis.size() ? 2 : 1;
        if (!sjisDecoder().convert(sjis.data() + at, length, utf8)) {
            throw std::runtime_error("iconv: " + sjis);
        }
        at += length;
    }
    return utf8;
}

VtermScreen::VtermScreen(int rows, int columns) {
    term = vterm_new(rows, columns);
    vterm_set_utf8(term, 1);
    screen = vterm_obtain_screen(term);
    vterm_screen_reset(screen, 1);
}

VtermScreen::~VtermScreen() {
    vterm_free(term);
}

void VtermScreen::feed(const std::string& utf8) {
    vterm_input_write(term, utf8.data(), utf8.size());
}

void VtermScreen::putSjis(unsigned char byte) {
    if (pendingLead >= 0) {
        std::string pair{static_cast<char>(pendingLead), static_cast<char>(byte)};
        pendingLead = -1;
        feed(sjisToUtf8(pair));
        return;
    }
    if (isSjisLeadByte(byte)) {
        pendingLead = byte;
        return;
    }
    feed(byte < 0x80 ? std::string(1, static_cast<char>(byte))
                     : sjisToUtf8(std::string(1, static_cast<char>(byte))));
}

void VtermScreen::backspace(int n) {
    if (n > 0) feed(std::string(n, '\b'));
}

std::string VtermScreen::row(int index) const {
    int rows = 0, columns = 0;
    vterm_get_size(term, &rows, &columns);
    VTermRect rect{index, index + 1, 0, columns};
    std::string text(columns * 4 + 1, '\0');
    size_t length = vterm_screen_get_text(screen, text.data(), text.size(), rect);
    text.resize(length);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    return text;
}

int VtermScreen::cursorColumn() const {
    VTermPos position;
    vterm_state_get_cursorpos(vterm_obtain_state(term), &position);
    return position.col;
}
