#pragma once

#include <string>
#include <vector>

// Which conversion engine the start-up tries, from QUORLINE_ENGINE: "canna",
// "uim:NAME" (anthy, skk, mozc, or any engine uim has), "none"; unset or empty, Canna
// when its server answers and else Anthy through uim.
struct EngineChoice {
    bool canna = false;                   // try Canna's library
    bool cannaNeedsServer = false;        // and keep it only when its server answers
    std::vector<std::string> uimEngines;  // else (or only) these uim engines, in turn
};

EngineChoice engineChoice(const char* setting);
