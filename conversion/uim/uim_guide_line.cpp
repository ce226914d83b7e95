/*
 * Builds the text of one page of candidates, the page that holds the selected one, with a position
 * such as "3/12" behind it. Pages are measured in screen columns, while the highlighted range is
 * given in bytes of the EUC-JP text. Page breaks depend on the widths of the candidates, so they
 * are counted from the first candidate on every call.
 */
#include "conversion/uim/uim_guide_line.h"

#include <algorithm>
#include <cstdio>

#include "conversion/euc_text.h"

namespace {

// Full-width digits one to nine and zero, EUC-JP, as the numbers of a page.
constexpr const char* numberLabels[guidePageLimit] = {
    "\xA3\xB1", "\xA3\xB2", "\xA3\xB3", "\xA3\xB4", "\xA3\xB5",
    "\xA3\xB6", "\xA3\xB7", "\xA3\xB8", "\xA3\xB9", "\xA3\xB0",
};
constexpr const char* separator = "\xA1\xA1";  // ideographic space
constexpr int labelColumns = 2;
constexpr int separatorColumns = 2;

int columnsOf(const std::string& text) {
    int columns = 0;
    for (std::size_t at = 0; at < text.size();) {
        const auto first = static_cast<unsigned char>(text[at]);
        columns += eucUnitColumns(first);
        at += eucUnitLength(first);
    }
    return columns;
}

// The longest start of text, in whole characters, that takes at most columns.
std::string cutToColumns(const std::string& text, int columns) {
    std::size_t at = 0;
    int used = 0;
    while (at < text.size()) {
        const auto first = static_cast<unsigned char>(text[at]);
        const std::size_t unit = eucUnitLength(first);
        // A unit cut off by the end of the text is left out, as is a character that would only
        // half fit.
        if (at + unit > text.size() || used + eucUnitColumns(first) > columns) break;
        used += eucUnitColumns(first);
        at += unit;
    }
    return text.substr(0, at);
}

std::string positionText(int selected, int count) {
    char text[32];
    std::snprintf(text, sizeof text, "  %d/%d", selected + 1, count);
    return text;
}

// How many candidates from start fit on one page.
int pageCountFrom(const std::vector<std::string>& candidates, int start, int pageSize, int room) {
    const int total = static_cast<int>(candidates.size());
    int used = 0;
    int count = 0;
    while (start + count < total && count < pageSize) {
        const int item = (count > 0 ? separatorColumns : 0) + labelColumns +
                         columnsOf(candidates[start + count]);
        // The first candidate is taken whatever its width, so a page is never empty. With room 20
        // and candidates of 4 columns, the first takes 6 and the second 8; a third would make 22
        // and starts the next page.
        if (count > 0 && used + item > room) break;
        used += item;
        ++count;
    }
    return count;
}

}  // namespace

GuideLine buildGuideLine(const std::vector<std::string>& candidates, int selected, int pageSize,
                         int width) {
    GuideLine line;
    const int total = static_cast<int>(candidates.size());
    if (total == 0) return line;
    selected = std::clamp(selected, 0, total - 1);
    // Also keeps the index into numberLabels within its ten entries.
    if (pageSize <= 0 || pageSize > guidePageLimit) pageSize = guidePageLimit;
    // The widest position text, so that every page keeps room for its own.
    const int room = std::max(width - columnsOf(positionText(total - 1, total)), 0);

    int start = 0;
    int count = pageCountFrom(candidates, start, pageSize, room);
    // Ends because each page holds at least one candidate and selected lies within the list.
    while (start + count <= selected) {
        start += count;
        count = pageCountFrom(candidates, start, pageSize, room);
    }
    line.pageStart = start;
    line.pageCount = count;

    for (int i = 0; i < count; ++i) {
        if (i > 0) line.text += separator;
        // Cuts only a candidate too wide for a page of its own; those that share a page were
        // already measured to fit.
        const int left = room - columnsOf(line.text) - labelColumns;
        if (start + i == selected) line.revPos = static_cast<int>(line.text.size());
        line.text += numberLabels[i];
        line.text += cutToColumns(candidates[start + i], std::max(left, 0));
        // The range covers the number label as well: a 4-byte candidate selected first on its page
        // gives revPos 0 and revLen 6.
        if (start + i == selected) line.revLen = static_cast<int>(line.text.size()) - line.revPos;
    }
    line.text += positionText(selected, total);
    return line;
}
