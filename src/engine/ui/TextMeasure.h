// Size of a text run at a pixel size, for layout. The one place text is measured, so the
// renderer's font metrics can take over from the estimate without touching callers.
#pragma once

#include "engine/core/Math.h"

#include <string_view>

namespace engine {

// Width of the widest line and height of all lines, in the same units as `size` (the line height).
// Until the renderer's font metrics are wired in, every code point advances 0.5 of the size
// (0.55 bold), which is close to the shared label font's average glyph.
Vec2 MeasureText(std::string_view utf8, float size, bool bold = false);

}  // namespace engine
