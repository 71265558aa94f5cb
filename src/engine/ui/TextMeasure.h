// Size of a text run at a pixel size, for layout. The one place the UI measures text, so callers
// never depend on where the metrics come from.
#pragma once

#include "engine/core/Math.h"

#include <string_view>

namespace engine {

// Width of the widest line and height of all lines, in the same units as `size` (the font size),
// from the shared label font's metrics (an estimate of half the size per character when the font
// files cannot be read).
Vec2 MeasureText(std::string_view utf8, float size, bool bold = false);

}  // namespace engine
