/*
 * Measures text with the default font, giving zero size for an empty string.
 */
#include "engine/ui/TextMeasure.h"

#include "engine/text/Font.h"

namespace engine {

Vec2 MeasureText(std::string_view utf8, float size, bool bold) {
    if (utf8.empty()) return Vec2(0.0f);
    return Font::Default().MeasureSize(utf8, size, bold);
}

}  // namespace engine
