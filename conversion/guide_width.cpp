#include "conversion/guide_width.h"

#include <algorithm>
#include <cstdint>

#include "conversion/conversion_state.h"

bool fitGuideLine(int columns) {
    ConversionState& state = conversionState();
    if (!state.conversionActive || state.jrKanjiControl == nullptr) return false;
    const int mode = state.jrKanjiControl(conversionContext, KC_QUERYMAXMODESTR, nullptr);
    // The status row's last column stays free (status_line.cpp).
    const int width = std::min(libraryGuideWidth, columns - 1 - std::max(mode, 0));
    if (width == state.guideWidth) return false;
    state.jrKanjiControl(conversionContext, KC_SETWIDTH,
                         reinterpret_cast<char*>(static_cast<std::intptr_t>(width)));
    state.guideWidth = width;
    return true;
}
