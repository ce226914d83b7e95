/*
 * Numbers characters in the order they arrive and turns each number into a two-byte code by
 * arithmetic, so a code leads straight back to its text, while a hash map serves the way from text
 * to code.
 */
#include "platform/encoding/extra_codes.h"

#include "platform/encoding/utf8_text.h"

namespace platform {

// Trail 0x7F is skipped: index 62 gives F07E, 63 gives F080, and 188 starts the next lead with
// F140.
std::uint16_t ExtraCodes::codeAt(std::size_t index) {
    const auto lead = static_cast<unsigned>(firstLead + index / trailsPerLead);
    const auto cell = static_cast<unsigned>(index % trailsPerLead);
    const unsigned trail = cell < 0x3F ? 0x40 + cell : 0x80 + (cell - 0x3F);
    return static_cast<std::uint16_t>(lead << 8 | trail);
}

// The inverse of codeAt. Bytes that form no code give capacity, which texts.size() never exceeds,
// so the callers' one bounds test refuses them too.
std::size_t ExtraCodes::indexOf(unsigned char lead, unsigned char trail) {
    if (!isCodeLead(lead) || trail < 0x40 || trail == 0x7F || trail > 0xFC) return capacity;
    const std::size_t cell = trail < 0x7F ? trail - 0x40u : trail - 0x80u + 0x3Fu;
    return (lead - firstLead) * trailsPerLead + cell;
}

std::uint16_t ExtraCodes::find(std::string_view utf8) const {
    const auto found = codes.find(std::string(utf8));
    return found == codes.end() ? 0 : found->second;
}

std::uint16_t ExtraCodes::add(std::string_view utf8) {
    if (const std::uint16_t code = find(utf8)) return code;
    if (utf8.empty() || texts.size() >= capacity) return 0;
    // Taken before texts grows, so the code matches the index that texts and marks are about to
    // fill.
    const std::uint16_t code = codeAt(texts.size());
    int length = 0;
    marks.push_back(isCombiningMark(utf8CodePoint(utf8.data(), utf8.size(), length)));
    texts.emplace_back(utf8);
    codes.emplace(texts.back(), code);
    return code;
}

const std::string* ExtraCodes::textOf(unsigned char lead, unsigned char trail) const {
    const std::size_t index = indexOf(lead, trail);
    return index < texts.size() ? &texts[index] : nullptr;
}

bool ExtraCodes::isMark(unsigned char lead, unsigned char trail) const {
    const std::size_t index = indexOf(lead, trail);
    return index < texts.size() && marks[index];
}

ExtraCodes& ExtraCodes::process() {
    static ExtraCodes table;
    return table;
}

}  // namespace platform
