#include "engine/ui/TextMeasure.h"

#include <algorithm>

namespace engine {

Vec2 MeasureText(std::string_view utf8, float size, bool bold) {
    if (utf8.empty()) return Vec2(0.0f);
    const float advance = size * (bold ? 0.55f : 0.5f);
    float widest = 0.0f;
    int lines = 1;
    int codePoints = 0;
    for (const char ch : utf8) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte == '\n') {
            widest = std::max(widest, static_cast<float>(codePoints) * advance);
            codePoints = 0;
            ++lines;
        } else if ((byte & 0xC0u) != 0x80u) {
            // Continuation bytes belong to the code point already counted.
            ++codePoints;
        }
    }
    widest = std::max(widest, static_cast<float>(codePoints) * advance);
    return Vec2(widest, static_cast<float>(lines) * size);
}

}  // namespace engine
