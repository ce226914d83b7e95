#include "terminal_model/key_sequence_codes.h"

#include "terminal_model/key_decoder.h"

namespace {

class CodeCollector : public platform::KeySink {
  public:
    explicit CodeCollector(std::vector<KeyCode>& codes) : codes(codes) {}

    void text(unsigned char byte) override {
        if (byte >= 0x80) foreign = true;
        codes.push_back(byte);
    }
    void extended(int scanCode) override { codes.push_back(extendedKey(scanCode)); }
    void cursorReport(int, int) override {}
    void pasted(unsigned char) override { foreign = true; }

    std::vector<KeyCode>& codes;
    bool foreign = false;
};

}  // namespace

bool keyCodesOfSequence(std::string_view bytes, std::vector<KeyCode>& codes) {
    codes.clear();
    CodeCollector collector(codes);
    platform::KeyDecoder decoder(collector);
    for (char byte : bytes) decoder.feed(static_cast<unsigned char>(byte));
    decoder.expire();  // a lone Esc at the end is the Esc key
    if (collector.foreign || codes.empty()) {
        codes.clear();
        return false;
    }
    return true;
}
