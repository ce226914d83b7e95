/*
 * Turns engine calls and answers into flat byte strings and back. The encoders append eight-byte
 * integers and length-prefixed texts, and the decoders take them off the front in the same order,
 * so a field added or moved on one side must change on the other too. A shortfall does not stop
 * decoding: it sets a flag in the reader, which the decoder asks about once, after the last field.
 */
#include "conversion/uim/engine_protocol.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

// Writes the value's bytes as they lie in memory, so both ends must share one byte order.
void putInt(std::string& out, std::int64_t value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void putText(std::string& out, const unsigned char* text, std::int64_t length) {
    // A null text or a negative length becomes an empty text, so the reader still finds a length,
    // 0, in its place.
    if (text == nullptr || length < 0) length = 0;
    putInt(out, length);
    out.append(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
}

// Reads what the writers above wrote; any shortfall fails it for good.
class Reader {
  public:
    explicit Reader(std::string_view message) : rest(message) {}

    std::int64_t number() {
        std::int64_t value = 0;
        if (rest.size() < sizeof value) {
            broken = true;
            return 0;
        }
        std::memcpy(&value, rest.data(), sizeof value);
        rest.remove_prefix(sizeof value);
        return value;
    }

    int integer() { return static_cast<int>(number()); }

    std::string text() {
        const std::int64_t length = number();
        // The length is held against the bytes left before anything is cut: 20 announced with 12
        // left fails the message.
        if (length < 0 || static_cast<std::uint64_t>(length) > rest.size()) {
            broken = true;
            return {};
        }
        std::string value(rest.substr(0, static_cast<std::size_t>(length)));
        rest.remove_prefix(static_cast<std::size_t>(length));
        return value;
    }

    // Surplus bytes fail too: a call is 1 + 8 + 8 = 17 bytes, and an 18th would be left in rest.
    bool whole() const { return !broken && rest.empty(); }

  private:
    std::string_view rest;
    bool broken = false;
};

}  // namespace

// Call it once the texts are final, since changing a string afterwards may move its bytes.
void EngineAnswer::pointStatus() {
    status.echoStr = reinterpret_cast<unsigned char*>(echo.data());
    status.mode =
        (status.info & KanjiModeInfo) ? reinterpret_cast<unsigned char*>(mode.data()) : nullptr;
    status.gline.line = reinterpret_cast<unsigned char*>(guide.data());
}

std::string encodeCall(const EngineCall& call) {
    std::string out(1, static_cast<char>(call.request));
    putInt(out, call.value);
    putInt(out, call.size);
    return out;
}

// The fields are filled in as they are read, so on false the call may be partly overwritten.
bool decodeCall(const std::string& message, EngineCall* call) {
    if (message.empty()) return false;
    Reader reader(std::string_view(message).substr(1));
    call->request = static_cast<EngineRequest>(message[0]);
    call->value = reader.integer();
    call->size = reader.integer();
    return reader.whole();
}

std::string encodeAnswer(int result, const char* committed, int count, const jrKanjiStatus& status,
                         bool keysPass) {
    std::string out;
    putInt(out, result);
    putInt(out, keysPass ? 1 : 0);
    putText(out, reinterpret_cast<const unsigned char*>(committed), count);
    // An echo of -1 (the reading as it was) keeps its length; it has no text.
    putInt(out, status.length);
    putText(out, status.echoStr, status.length);
    putInt(out, status.revPos);
    putInt(out, status.revLen);
    putInt(out, static_cast<std::int64_t>(status.info));
    // The status has no length for the mode text, so it must end in a zero byte; without the flag
    // the pointer is not followed.
    const unsigned char* mode = (status.info & KanjiModeInfo) ? status.mode : nullptr;
    putText(out, mode,
            mode ? static_cast<std::int64_t>(std::strlen(reinterpret_cast<const char*>(mode))) : 0);
    putText(out, status.gline.line, status.gline.length);
    putInt(out, status.gline.length);
    putInt(out, status.gline.revPos);
    putInt(out, status.gline.revLen);
    return out;
}

bool decodeAnswer(const std::string& message, EngineAnswer* answer) {
    Reader reader(message);
    answer->result = reader.integer();
    answer->keysPass = reader.number() != 0;
    answer->committed = reader.text();
    answer->status = {};
    answer->status.length = reader.integer();
    answer->echo = reader.text();
    answer->status.revPos = reader.integer();
    answer->status.revLen = reader.integer();
    answer->status.info = static_cast<unsigned long>(reader.number());
    answer->mode = reader.text();
    answer->guide = reader.text();
    answer->status.gline.length = reader.integer();
    answer->status.gline.revPos = reader.integer();
    answer->status.gline.revLen = reader.integer();
    // In the check below, sizes are cast to int so that a length of -1 with an empty echo passes;
    // compared unsigned, it would be refused.
    if (!reader.whole()) return false;
    // The texts must be what the lengths say: the editor reads that many bytes.
    if (answer->status.length > static_cast<int>(answer->echo.size()) ||
        answer->status.gline.length > static_cast<int>(answer->guide.size()))
        return false;
    answer->pointStatus();
    return true;
}
