// The keyboard's decoding chain on any byte stream: escape sequences, the erase byte and
// the terminal's codeset become the key bytes the PC keyboard delivered, and those must
// assemble into valid KeyCodes. Well-formed sequences the decoder does not know give no
// text at all, and every plain byte after a whole sequence still arrives.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <deque>
#include <iterator>
#include <string>
#include <vector>

#include "common/char_class.h"
#include "console/key_assembly.h"
#include "fuzz/fuzz_check.h"
#include "platform/encoding/codeset.h"
#include "platform/encoding/extra_codes.h"
#include "platform/encoding/line_codec.h"
#include "terminal_model/input_transcoder.h"
#include "terminal_model/key_decoder.h"
#include "terminal_model/key_sequences.h"

namespace {

bool isSjisTrail(int b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// The keyboard's side of the decoder, as TerminalKeyboard does it: text through the
// codeset's transcoder, a key without a character as 0 and its scan code. It also keeps
// what the decoder itself gave, for the checks on sequences.
class KeyBytes : public platform::KeySink {
  public:
    KeyBytes(const platform::Codeset& codeset, bool taking)
        : transcoder(codeset, taking), taking(taking) {}

    void text(unsigned char byte) override {
        ++texts;
        lastText = byte;
        std::string converted;
        const bool refused = transcoder.feed(byte, converted);
        // A character the line cannot hold gives no key: without taking, or with every
        // extra code given out.
        FUZZ_CHECK(!refused || converted.empty(), "a refused character gave bytes");
        FUZZ_CHECK(!refused || !taking ||
                       platform::ExtraCodes::process().size() == platform::ExtraCodes::capacity,
                   "a character refused while codes were left");
        lastRefused = refused;
        lastConverted = converted;
        for (char c : converted) keys.push_back(static_cast<unsigned char>(c));
        if (!converted.empty()) expected.push_back(keyOf(converted));
    }
    void extended(int scanCode) override {
        ++extendeds;
        FUZZ_CHECK(scanCode >= 1 && scanCode <= 255, "scan code %d", scanCode);
        transcoder.reset();
        keys.push_back(0);
        keys.push_back(static_cast<unsigned char>(scanCode));
        expected.push_back(extendedKey(scanCode));
    }
    void cursorReport(int, int) override { ++reports; }

    // The keys as readKey assembles them must be the characters and keys given, each in
    // one of the keyboard's three forms.
    void checkKeys() {
        std::size_t taken = 0;
        for (KeyCode want : expected) {
            FUZZ_CHECK(!keys.empty(), "key bytes ran out before key %zu", taken);
            const KeyCode got = assembleKey([this] {
                FUZZ_CHECK(!keys.empty(), "a key cut in half");
                const int byte = keys.front();
                keys.pop_front();
                return byte;
            });
            FUZZ_CHECK(got == want, "key %zu assembled as %#x, given as %#x", taken, got, want);
            checkForm(got);
            ++taken;
        }
        FUZZ_CHECK(keys.empty(), "%zu key bytes left over", keys.size());
        expected.clear();
    }

    int texts = 0, extendeds = 0, reports = 0;
    unsigned char lastText = 0;
    bool lastRefused = false;
    std::string lastConverted;  // what the last text byte gave
    platform::InputTranscoder transcoder;
    const bool taking;

  private:
    static KeyCode keyOf(const std::string& converted) {
        const auto first = static_cast<unsigned char>(converted[0]);
        if (converted.size() == 1) return first;
        FUZZ_CHECK(converted.size() == 2, "a character of %zu bytes", converted.size());
        return first * 256 + static_cast<unsigned char>(converted[1]);
    }
    static void checkForm(KeyCode key) {
        if (key < 256) {
            FUZZ_CHECK(key >= 1 && !isSjisLeadByte(key), "single byte key %#x", key);
        } else if (key < 512) {
            FUZZ_CHECK(key > 256, "extended key without a scan code");
        } else {
            FUZZ_CHECK(isSjisLeadByte(key >> 8) && isSjisTrail(key & 0xFF) && key <= 0xFFFF,
                       "double-byte key %#x", key);
        }
    }

    std::deque<int> keys;
    std::vector<KeyCode> expected;
};

const char* const codesets[] = {"SJIS", "UTF-8", "eucJP"};

// A well-formed sequence: ESC [ parameters intermediates final, ESC O final, or the
// Linux console's ESC [ [ final.
std::string sequence(FuzzedDataProvider& in, bool* ss3) {
    std::string s = "\33";
    const int kind = in.ConsumeIntegralInRange(0, 9);
    *ss3 = kind == 0;
    if (*ss3) {
        s += 'O';
        s += static_cast<char>(in.ConsumeIntegralInRange(0x40, 0x7E));
        return s;
    }
    s += '[';
    if (kind == 1) {
        s += '[';
        s += static_cast<char>(in.ConsumeIntegralInRange(0x40, 0x7E));
        return s;
    }
    const int params = in.ConsumeIntegralInRange(0, 12);
    bool oneNumber = params > 0;
    for (int i = 0; i < params; ++i) {
        const char c = static_cast<char>(in.ConsumeIntegralInRange(0x30, 0x3F));
        oneNumber = oneNumber && c <= '9';
        s += c;
    }
    const int intermediates = in.ConsumeIntegralInRange(0, 2);
    for (int i = 0; i < intermediates; ++i) {
        const char c = static_cast<char>(in.ConsumeIntegralInRange(0x20, 0x2F));
        s += c;
        if (i == 0 && c == '$' && oneNumber) return s;  // rxvt's Shift forms end here
    }
    int final = in.ConsumeIntegralInRange(0x40, 0x7E);
    if (final == '[' && s.size() == 2) final = 'A';  // that would be the Linux form
    s += static_cast<char>(final);
    return s;
}

// Feeds one whole sequence to an idle decoder: it gives no text byte but keypad text,
// at most one key, and leaves the decoder idle.
void playSequence(platform::KeyDecoder& decoder, KeyBytes& sink, FuzzedDataProvider& in) {
    bool ss3 = false;
    const std::string s = sequence(in, &ss3);
    const int texts = sink.texts, extendeds = sink.extendeds, reports = sink.reports;
    for (char c : s) decoder.feed(static_cast<unsigned char>(c));
    // CSI 200 ~ is the start mark of a bracketed paste: an empty paste, closed at once,
    // must leave nothing behind either.
    if (decoder.pasting()) {
        for (const char c : std::string("\33[201~")) decoder.feed(static_cast<unsigned char>(c));
    }
    const int newTexts = sink.texts - texts;
    const int keys = newTexts + sink.extendeds - extendeds + sink.reports - reports;
    FUZZ_CHECK(keys <= 1, "%d keys from one sequence", keys);
    if (newTexts == 1) {
        const int final = static_cast<unsigned char>(s.back());
        FUZZ_CHECK(ss3 && sink.lastText == platform::keys::keypadText(final),
                   "byte %#x of a sequence reached the line", sink.lastText);
    }
    FUZZ_CHECK(newTexts == 0 || ss3, "text from a CSI sequence");
    FUZZ_CHECK(decoder.idle(), "decoder still inside after a whole sequence");
}

// A whole control string (a title, a terminal's answer) to an idle decoder: whatever its
// body, nothing of it reaches the line and the decoder is idle after it.
void playString(platform::KeyDecoder& decoder, KeyBytes& sink, FuzzedDataProvider& in) {
    static const char introducers[] = "]PX^_";
    std::string s = "\33";
    s += introducers[in.ConsumeIntegralInRange(0, 4)];
    const int length = in.ConsumeIntegralInRange(0, 64);
    for (int i = 0; i < length; ++i) {
        const auto c = in.ConsumeIntegral<uint8_t>();
        if (c != 0x1B && c != 0x07) s += static_cast<char>(c);
    }
    s += in.ConsumeBool() ? "\a" : "\33\\";
    const int texts = sink.texts, extendeds = sink.extendeds;
    for (char c : s) decoder.feed(static_cast<unsigned char>(c));
    FUZZ_CHECK(sink.texts == texts && sink.extendeds == extendeds, "a string reached the line");
    FUZZ_CHECK(decoder.idle(), "decoder still inside after a whole string");
}

// A plain byte to an idle decoder arrives as itself (the erase byte as 8); a zero byte,
// Ctrl-@, is the key without a character it was on the PC.
void playPlainByte(platform::KeyDecoder& decoder, KeyBytes& sink, unsigned char byte,
                   int eraseByte) {
    if (byte == 0x1B) return;
    const int texts = sink.texts, extendeds = sink.extendeds;
    decoder.feed(byte);
    if (byte == 0) {
        FUZZ_CHECK(sink.texts == texts && sink.extendeds == extendeds + 1, "Ctrl-@ not a key");
        return;
    }
    FUZZ_CHECK(sink.texts == texts + 1, "plain byte %#x lost", byte);
    FUZZ_CHECK(sink.lastText == (byte == eraseByte ? 8 : byte), "plain byte %#x changed", byte);
}

// Characters Shift_JIS lacks, in UTF-8 and EUC-JP (empty: none there): with taking each
// becomes its extra code, which gives the same text back; without, it is refused, but for
// a private-use character, which keeps the place iconv gives it.
struct Beyond {
    const char* utf8;
    const char* euc;
    const char* withoutTaking = "";
};
constexpr Beyond beyond[] = {
    {"\xC3\xA9", "\x8F\xAB\xB1"},      // é
    {"\xC3\x9F", "\x8F\xA9\xCE"},      // ß
    {"\xF0\x9F\x98\x80", ""},          // 😀
    {"\xED\x95\x9C", ""},              // 한
    {"\xF0\xA0\xAE\xB7", ""},          // 𠮷
    {"\xCC\x81", ""},                  // a combining acute on its own
    {"\xEE\x80\x80", "", "\xF0\x40"},  // private use
    {"\xE4\xB8\x82", "\x8F\xB0\xA1"},  // 丂, JIS X 0212
};

void playBeyond(platform::KeyDecoder& decoder, KeyBytes& sink, const platform::Codeset& codeset,
                FuzzedDataProvider& in) {
    const Beyond& pick = beyond[in.ConsumeIntegralInRange<std::size_t>(0, std::size(beyond) - 1)];
    const std::string text = codeset.kind == platform::CodesetKind::utf8    ? pick.utf8
                             : codeset.kind == platform::CodesetKind::eucJp ? pick.euc
                                                                            : "";
    if (text.empty()) return;
    for (char c : text) decoder.feed(static_cast<unsigned char>(c));
    const bool full = platform::ExtraCodes::process().size() == platform::ExtraCodes::capacity;
    if (!sink.taking) {
        FUZZ_CHECK(
            sink.lastRefused == !*pick.withoutTaking && sink.lastConverted == pick.withoutTaking,
            "a character beyond taken without taking");
        return;
    }
    if (full && sink.lastRefused) {
        FUZZ_CHECK(sink.lastConverted.empty(), "a character refused and taken");
        return;
    }
    FUZZ_CHECK(sink.lastConverted.size() == 2, "no extra code for a character beyond");
    const platform::LineCodec codec(codeset, false);
    std::string back;
    const auto* code = reinterpret_cast<const unsigned char*>(sink.lastConverted.data());
    FUZZ_CHECK(codec.isGivenCode(code, 2) && codec.characterFromLine(code, 2, back) && back == text,
               "an extra code that does not give its character back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const auto codeset = platform::codesetNamed(codesets[in.ConsumeIntegralInRange(0, 2)]);
    const int eraseByte = in.ConsumeBool() ? 0x7F : 8;
    const bool structured = in.ConsumeBool();
    KeyBytes sink(codeset, in.ConsumeBool());
    platform::KeyDecoder decoder(sink);
    decoder.setEraseByte(eraseByte);

    while (in.remaining_bytes() > 0) {
        const int op = in.ConsumeIntegralInRange(0, structured ? 9 : 39);
        if (op == 0) {
            decoder.expire();  // no byte came in time
        } else if (op == 1) {
            decoder.expectCursorReport(in.ConsumeBool());
        } else if (structured && op <= 4) {
            if (!decoder.idle()) decoder.expire();
            playSequence(decoder, sink, in);
        } else if (structured && op == 5) {
            if (!decoder.idle()) decoder.expire();
            playString(decoder, sink, in);
        } else if (structured && op == 6) {
            if (!decoder.idle()) decoder.expire();
            playBeyond(decoder, sink, codeset, in);
        } else if (structured) {
            if (!decoder.idle()) decoder.expire();
            playPlainByte(decoder, sink, in.ConsumeIntegral<uint8_t>(), eraseByte);
        } else {
            decoder.feed(in.ConsumeIntegral<uint8_t>());
        }
    }
    decoder.expire();
    sink.checkKeys();
    return 0;
}
