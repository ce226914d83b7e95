#pragma once

#include "conversion/conversion_engine.h"

// Settings the start-up gives Canna's client library once it has read its
// customization file, in the library's own customization language (request KC_PARSE).
// functionKeys: F6 to F10 change the reading or the segment being converted to
// hiragana, full-width katakana, half-width katakana, full-width and half-width
// alphanumerics.
void applyCannaSettings(ControlEntry control, bool functionKeys);
