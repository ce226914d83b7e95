#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

// Characters of the locale that Shift_JIS lacks (é, emoji, Hangul, kanji beyond JIS X
// 0208, a letter with its combining marks), each given a code of Shift_JIS's user-defined
// area (lead bytes F0 to F9) on first sight and keeping it for the life of the process,
// so that the editor's one byte a column and two bytes a double-byte character hold for
// them too. Every conversion between the line and the locale's text goes through the
// process's one table (LineCodec); a character is held as its UTF-8 text.
class ExtraCodes {
  public:
    static constexpr unsigned char firstLead = 0xF0, lastLead = 0xF9;
    static constexpr std::size_t trailsPerLead = 188;  // 0x40-0x7E, 0x80-0xFC
    static constexpr std::size_t capacity = (lastLead - firstLead + 1) * trailsPerLead;

    static bool isCodeLead(unsigned char lead) { return lead >= firstLead && lead <= lastLead; }

    // The code of a character, two Shift_JIS bytes, or 0 when it has none.
    std::uint16_t find(std::string_view utf8) const;
    // The same, giving the character the next free code when it has none; 0 when the
    // table is full.
    std::uint16_t add(std::string_view utf8);
    // The character of a code, or nullptr for a code not given out.
    const std::string* textOf(unsigned char lead, unsigned char trail) const;
    // Whether a code's character begins with a combining mark, having no letter of its
    // own to sit on.
    bool isMark(unsigned char lead, unsigned char trail) const;

    std::size_t size() const { return texts.size(); }

    // The table of the process.
    static ExtraCodes& process();

  private:
    static std::uint16_t codeAt(std::size_t index);
    static std::size_t indexOf(unsigned char lead, unsigned char trail);  // capacity: none

    std::vector<std::string> texts;  // by index, in the order given out
    std::vector<bool> marks;
    std::unordered_map<std::string, std::uint16_t> codes;
};

}  // namespace platform
