/*
 * Works out the columns left beside the mode text and tells the library only when they differ from
 * the width kept in the engine.
 */
#include "conversion/guide_width.h"

#include <algorithm>
#include <cstdint>

#include "conversion/conversion_engine.h"

bool fitGuideLine(int columns) {
    ConversionEngine& engine = conversionEngine();
    if (!engine.conversionActive || engine.jrKanjiControl == nullptr) return false;
    const int mode = engine.jrKanjiControl(conversionContext, KC_QUERYMAXMODESTR, nullptr);
    // The status row's last column stays free (status_line.cpp).
    const int width = std::min(libraryGuideWidth, columns - 1 - std::max(mode, 0));
    // 80 columns and a widest mode of 10 leave at most 69; a negative answer counts as 0.
    if (width == engine.guideWidth) return false;
    engine.jrKanjiControl(conversionContext, KC_SETWIDTH,
                          reinterpret_cast<char*>(static_cast<std::intptr_t>(width)));
    engine.guideWidth = width;
    return true;
}
