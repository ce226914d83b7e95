#pragma once

#include <string>
#include <vector>

// The candidate list as the guide line shows it: one page of numbered candidates that
// fits in the given columns, and where the chosen one lies in the text.
struct GuideLine {
    std::string text;  // EUC-JP
    int revPos = 0;    // bytes of text before the chosen candidate
    int revLen = 0;
    int pageStart = 0;  // index of the candidate numbered 1
    int pageCount = 0;
};

// Most candidates on one page: the digits 1 to 9 and 0 choose among them.
constexpr int guidePageLimit = 10;

// Pages run from the first candidate, each with at most pageSize (guidePageLimit when 0
// or more) candidates and no more than fit in width columns with the position "i/N"
// behind them; the page shown is the one that holds the selected candidate.
GuideLine buildGuideLine(const std::vector<std::string>& candidates, int selected, int pageSize,
                         int width);
