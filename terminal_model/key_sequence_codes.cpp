/*
 * Runs a byte string through the keyboard's own KeyDecoder, with a sink that gathers key codes.
 * The sink appends straight to the caller's vector and sets foreign for input it cannot express,
 * so success is judged only after the last byte.
 */
#include "terminal_model/key_sequence_codes.h"

#include "common/char_class.h"
#include "terminal_model/key_decoder.h"

namespace {

class CodeCollector : public platform::KeySink {
  public:
    CodeCollector(std::vector<KeyCode>& codes, bool shiftJis) : codes(codes), shiftJis(shiftJis) {}

    void text(unsigned char byte) override {
        if (lead >= 0) {
            // 0x82 then 0xA0 gives the single code 0x82A0.
            codes.push_back(lead * 256 + byte);
            lead = -1;
        } else if (byte >= 0x80 && !shiftJis) {
            foreign = true;
        } else if (isSjisLeadByte(byte)) {
            lead = byte;
        } else {
            codes.push_back(byte);
        }
    }
    void extended(int scanCode) override {
        if (lead >= 0) foreign = true;  // a lead byte with no trail
        codes.push_back(extendedKey(scanCode));
    }
    void cursorReport(int, int) override {}
    // Pasted bytes are not keys, so one is enough to fail the whole string.
    void pasted(unsigned char) override { foreign = true; }

    std::vector<KeyCode>& codes;
    const bool shiftJis;
    int lead = -1;
    bool foreign = false;
};

}  // namespace

bool keyCodesOfSequence(std::string_view bytes, std::vector<KeyCode>& codes, bool shiftJisText) {
    codes.clear();
    CodeCollector collector(codes, shiftJisText);
    platform::KeyDecoder decoder(collector);
    for (char byte : bytes) decoder.feed(static_cast<unsigned char>(byte));
    decoder.expire();  // a lone Esc at the end is the Esc key
    // A lead still waiting here means the text stopped in the middle of a character.
    if (collector.foreign || collector.lead >= 0 || codes.empty()) {
        codes.clear();
        return false;
    }
    return true;
}
