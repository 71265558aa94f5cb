// Text layout and the signed-distance-field glyph atlas of the game's font (a regular and a
// bold face). Pure CPU: the UI measures text with it without any GPU, and the renderer turns
// its glyph quads into triangles and its atlas into a texture.
//
// Sizes are "pixel sizes": the height from the lowest descender to the highest ascender of
// the face, in whatever unit the caller works in (screen pixels for the UI, world units for
// labels in the scene). Covers printable ASCII, U+00D7 (×) and U+00F7 (÷); other characters
// show as '?'.
#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class TextAlign : uint8_t { Left, Center, Right };
enum class TextVAlign : uint8_t { Top, Middle, Bottom };

// One glyph's rectangle (y up) and its place in the atlas (v = 0 is the atlas' first row).
struct GlyphQuad {
    Vec2 min;
    Vec2 max;
    Vec2 uvMin;
    Vec2 uvMax;
};

struct FontAtlas {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // one byte per texel; 128 on the outline, more inside
    // Distance field spread: the atlas value falls by 0.5 over this many texels.
    float spread = 0.0f;
};

class Font {
public:
    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Reads the two faces (TrueType files). False, after logging which file failed, when a
    // face cannot be read; a missing bold face falls back to the regular one.
    bool Load(const std::string& regularPath, const std::string& boldPath);
    bool Loaded() const;

    // The game's font (LiberationSans Regular and Bold), read on first use.
    static const Font& Default();
    // What the default font is built from, for the game's font asset to be checked against.
    struct Source {
        std::string_view regularPath;
        std::string_view boldPath;
        float atlasPixelSize;
        std::span<const char32_t> extraCodepoints;  // beyond printable ASCII
    };
    static Source DefaultSource();
    // Width of the widest line of `text` at `pixelSize` in the default font.
    static float Measure(std::string_view text, float pixelSize, bool bold = false);

    float MeasureWidth(std::string_view text, float pixelSize, bool bold = false) const;
    // Width of the widest line and height of all lines.
    Vec2 MeasureSize(std::string_view text, float pixelSize, bool bold = false) const;
    // Distance between the baselines of two lines.
    float LineHeight(float pixelSize) const;
    // Height of the ascender above the baseline.
    float Ascent(float pixelSize) const;
    bool HasGlyph(char32_t codepoint) const;

    // Appends the glyph quads of `text` laid out around the origin: Left starts lines at x = 0,
    // Center centres them on it, Right ends them there; Top puts the top of the first line at
    // y = 0, Middle centres the block on it, Bottom puts the bottom of the last line there.
    // Builds the atlas first if it is not built yet.
    void Layout(std::string_view text, float pixelSize, bool bold, TextAlign align, TextVAlign valign,
                std::vector<GlyphQuad>& out) const;

    // The distance-field atlas of both faces, made on first use (tens of milliseconds).
    const FontAtlas& Atlas() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Decodes one UTF-8 code point at text[i] and moves i past it; bad bytes give U+FFFD.
char32_t NextCodepoint(std::string_view text, size_t& i);

}  // namespace engine
