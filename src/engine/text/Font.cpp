/*
 * Loads a regular and a bold TrueType face, measures text and places glyph quads that refer to a
 * distance-field atlas. Load reads glyph indices and advances, which is enough for measuring; the
 * atlas is built on first request, and Layout makes that request itself. Characters map to a fixed
 * set of slots, and one slot number finds a glyph in either face. Without a font, measuring falls
 * back to rough estimates and Layout adds nothing. Metrics are kept for a pixel size of 1 and
 * multiplied by the wanted size.
 */
#include "engine/text/Font.h"

#include "engine/core/Log.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace engine {

namespace {
const Logger s_log{"Font"};

constexpr const char* kRegularFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
constexpr const char* kBoldFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";

// The atlas is drawn at this size; larger text magnifies the distance field, which stays sharp.
constexpr float kAtlasPixelSize = 48.0f;
// Margin in atlas pixels around each glyph, in which the field fades out. Glyph boxes include it,
// so quads of neighbouring letters may overlap.
constexpr int kSpread = 6;
constexpr int kAtlasWidth = 1024;

// Glyph slots: printable ASCII, then the two arithmetic signs the doors show.
constexpr int kAsciiFirst = 32;
constexpr int kAsciiLast = 126;
constexpr int kAsciiCount = kAsciiLast - kAsciiFirst + 1;
constexpr std::array<char32_t, 2> kExtra{U'\u00D7', U'\u00F7'};
constexpr int kSlots = kAsciiCount + static_cast<int>(kExtra.size());
constexpr int kFallbackSlot = '?' - kAsciiFirst;

// Slots 0 to 94 are ASCII 32 to 126, and 95 and 96 the two extra signs. A tab borrows the slot of
// the space and is as wide as one; -1 means no slot, which GlyphOf turns into '?'.
int SlotOf(char32_t c) {
    if (c >= kAsciiFirst && c <= kAsciiLast) return static_cast<int>(c) - kAsciiFirst;
    for (size_t i = 0; i < kExtra.size(); ++i)
        if (kExtra[i] == c) return kAsciiCount + static_cast<int>(i);
    if (c == U'\t') return ' ' - kAsciiFirst;
    return -1;
}

char32_t CodepointOfSlot(int slot) {
    return slot < kAsciiCount ? static_cast<char32_t>(slot + kAsciiFirst)
                              : kExtra[static_cast<size_t>(slot - kAsciiCount)];
}
}  // namespace

// Decodes the UTF-8 character at i, which must be below s.size(), and moves i past it. Each path
// advances by at least one byte, so callers' loops end on broken input too; bad bytes give U+FFFD,
// which has no slot and shows as '?'. For example C3 97 starts with c = 3, then (3 << 6) | 0x17 =
// 0xD7, the multiplication sign.
char32_t NextCodepoint(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra;
    char32_t c;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1, c = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, c = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, c = b0 & 0x07;
    } else {
        ++i;
        return U'\uFFFD';
    }
    // A sequence cut off by the end of the text uses up the rest and gives one replacement
    // character.
    if (i + static_cast<size_t>(extra) >= s.size()) {
        i = s.size();
        return U'\uFFFD';
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char b = byte(i + static_cast<size_t>(k));
        if ((b & 0xC0) != 0x80) {
            // Stops at the byte that broke the sequence so that it is decoded by itself next: C3
            // 41 gives U+FFFD and then 'A'.
            i += static_cast<size_t>(k);
            return U'\uFFFD';
        }
        c = (c << 6) | (b & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return c;
}

struct Font::Impl {
    struct Face {
        // stb_truetype keeps a pointer into these bytes instead of a copy, so they have to stay in
        // place as long as info is used.
        std::vector<unsigned char> data;
        stbtt_fontinfo info{};
        float ascent = 0, descent = 0, lineGap = 0;  // font units
        float unitScale = 0;                         // font units -> pixels for pixel size 1
        bool ok = false;
    };
    // Filled in two stages: InitFace sets index and advance, BuildAtlas the boxes, texture
    // coordinates and hasBitmap.
    struct Glyph {
        int index = 0;
        float advance = 0;  // pixels at pixel size 1
        // Box of the distance-field bitmap at pixel size 1, y up from the baseline.
        Vec2 boxMin{0.0f}, boxMax{0.0f};
        Vec2 uvMin{0.0f}, uvMax{0.0f};
        bool hasBitmap = false;
    };

    // In both arrays index 0 is the regular face and 1 the bold one.
    std::array<Face, 2> faces;
    std::array<std::array<Glyph, kSlots>, 2> glyphs;
    bool loaded = false;
    FontAtlas atlas;
    bool atlasBuilt = false;

    const Face& FaceOf(bool bold) const { return faces[bold ? 1 : 0]; }
    const Glyph& GlyphOf(bool bold, char32_t c) const {
        int slot = SlotOf(c);
        if (slot < 0) slot = kFallbackSlot;
        return glyphs[bold ? 1 : 0][static_cast<size_t>(slot)];
    }
    bool InitFace(int which, std::vector<unsigned char> data);
    void BuildAtlas();
};

namespace {
bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file counts as unreadable, so InitFace is not handed an empty buffer.
    return !out.empty();
}
}  // namespace

Font::Font() : m_impl(std::make_unique<Impl>()) {}
Font::~Font() = default;

bool Font::Impl::InitFace(int which, std::vector<unsigned char> data) {
    auto& face = faces[static_cast<size_t>(which)];
    face.data = std::move(data);
    const int offset = stbtt_GetFontOffsetForIndex(face.data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&face.info, face.data.data(), offset)) return false;
    int ascent, descent, lineGap;
    stbtt_GetFontVMetrics(&face.info, &ascent, &descent, &lineGap);
    face.ascent = static_cast<float>(ascent);
    face.descent = static_cast<float>(descent);
    face.lineGap = static_cast<float>(lineGap);
    // This scale maps ascent minus descent to one pixel: ascent 1800 and descent -200 give 1/2000.
    // Advances stored with it need just a multiplication by the pixel size.
    face.unitScale = stbtt_ScaleForPixelHeight(&face.info, 1.0f);
    for (int slot = 0; slot < kSlots; ++slot) {
        auto& g = glyphs[static_cast<size_t>(which)][static_cast<size_t>(slot)];
        g.index = stbtt_FindGlyphIndex(&face.info, static_cast<int>(CodepointOfSlot(slot)));
        int advance, bearing;
        stbtt_GetGlyphHMetrics(&face.info, g.index, &advance, &bearing);
        g.advance = static_cast<float>(advance) * face.unitScale;
    }
    face.ok = true;
    return true;
}

bool Font::Load(const std::string& regularPath, const std::string& boldPath) {
    // A new Impl drops the previous faces and atlas, so references from an earlier Atlas() call
    // end here, and the next call builds again.
    m_impl = std::make_unique<Impl>();
    std::vector<unsigned char> regular, bold;
    // Passes a copy, because the bytes are needed again below if the bold file fails.
    if (!ReadFile(regularPath, regular) || !m_impl->InitFace(0, regular)) {
        s_log.Error("cannot read the font file {}", regularPath);
        return false;
    }
    if (!ReadFile(boldPath, bold) || !m_impl->InitFace(1, std::move(bold))) {
        s_log.Warn("cannot read the font file {}; bold text uses the regular face", boldPath);
        m_impl->InitFace(1, std::move(regular));
    }
    m_impl->loaded = true;
    return true;
}

bool Font::Loaded() const {
    return m_impl->loaded;
}

// Created once, on first use. If the files cannot be read the object still exists and answers with
// estimates; Loaded() tells the two cases apart.
const Font& Font::Default() {
    static const Font* font = [] {
        auto* f = new Font();  // lives for the whole run: text can be drawn until exit
        f->Load(kRegularFile, kBoldFile);
        return f;
    }();
    return *font;
}

Font::Source Font::DefaultSource() {
    return {kRegularFile, kBoldFile, kAtlasPixelSize, kExtra};
}

float Font::Measure(std::string_view text, float pixelSize, bool bold) {
    return Default().MeasureWidth(text, pixelSize, bold);
}

// Takes the regular face for both weights, so line spacing does not change when text turns bold.
float Font::LineHeight(float pixelSize) const {
    const auto& f = m_impl->faces[0];
    if (!f.ok) return pixelSize * 1.15f;
    return (f.ascent - f.descent + f.lineGap) * f.unitScale * pixelSize;
}

float Font::Ascent(float pixelSize) const {
    const auto& f = m_impl->faces[0];
    if (!f.ok) return pixelSize * 0.8f;
    return f.ascent * f.unitScale * pixelSize;
}

bool Font::HasGlyph(char32_t c) const {
    if (!m_impl->loaded) return false;
    const int slot = SlotOf(c);
    // In TrueType, glyph index 0 stands for a character the font lacks.
    return slot >= 0 && m_impl->glyphs[0][static_cast<size_t>(slot)].index != 0;
}

Vec2 Font::MeasureSize(std::string_view text, float pixelSize, bool bold) const {
    float widest = 0.0f, line = 0.0f;
    int lines = 1;
    for (size_t i = 0; i < text.size();) {
        const char32_t c = NextCodepoint(text, i);
        if (c == U'\n') {
            widest = std::max(widest, line);
            line = 0.0f;
            ++lines;
            continue;
        }
        // A plain sum of advances without kerning. Layout moves its pen the same way, so the width
        // fits the placed line.
        line += m_impl->loaded ? m_impl->GlyphOf(bold, c).advance * pixelSize : pixelSize * 0.5f;
    }
    widest = std::max(widest, line);
    // Ascent minus descent equals pixelSize by the choice of unitScale, so the first line counts
    // as pixelSize and each further one adds a line height. Empty text is one line of width 0.
    const float height = pixelSize + static_cast<float>(lines - 1) * LineHeight(pixelSize);
    return {widest, height};
}

float Font::MeasureWidth(std::string_view text, float pixelSize, bool bold) const {
    return MeasureSize(text, pixelSize, bold).x;
}

void Font::Impl::BuildAtlas() {
    atlasBuilt = true;
    atlas = FontAtlas{};
    atlas.spread = static_cast<float>(kSpread);
    if (!loaded) {
        // One blank texel keeps the atlas from being empty when there is no font.
        atlas.width = atlas.height = 1;
        atlas.pixels.assign(1, 0);
        return;
    }
    struct Bitmap {
        unsigned char* pixels = nullptr;
        int w = 0, h = 0, xoff = 0, yoff = 0;
        int x = 0, y = 0;
    };
    std::array<std::array<Bitmap, kSlots>, 2> bitmaps{};
    // The outline has the value 128 and each pixel of distance changes it by 128 / 6, about 21.3,
    // so the field reaches 0 six pixels outside, just where the margin ends.
    const float onEdgeScale = 128.0f / kSpread;
    // The distance fields are most of a cold start's own work (some 80 ms for both faces on one
    // core); each glyph's is computed alone from the font data, so they are shared out among a
    // few threads and packed in order afterwards, which gives the same atlas.
    std::atomic<int> next{0};
    const auto work = [&] {
        // Incrementing the shared counter claims a job; with 97 slots per face, job 100 is face 1,
        // slot 3. A job writes its own Bitmap and otherwise reads data that stays unchanged
        // meanwhile, so no lock is needed.
        for (int job = next++; job < 2 * kSlots; job = next++) {
            const int face = job / kSlots;
            const int slot = job % kSlots;
            const Face& f = faces[static_cast<size_t>(face)];
            Bitmap& b = bitmaps[static_cast<size_t>(face)][static_cast<size_t>(slot)];
            const Glyph& g = glyphs[static_cast<size_t>(face)][static_cast<size_t>(slot)];
            b.pixels = stbtt_GetGlyphSDF(&f.info, f.unitScale * kAtlasPixelSize, g.index, kSpread, 128,
                                         onEdgeScale, &b.w, &b.h, &b.xoff, &b.yoff);
        }
    };
    {
        // hardware_concurrency may return 0, which counts as 1: no helper starts and the calling
        // thread does all the work. From 8 cores up there are 7 helpers besides the caller.
        const unsigned helpers = std::min(std::max(std::thread::hardware_concurrency(), 1u), 8u) - 1;
        std::vector<std::thread> threads;
        threads.reserve(helpers);
        for (unsigned i = 0; i < helpers; ++i)
            threads.emplace_back(work);
        work();
        // The threads refer to locals of this function, and the packing below needs every bitmap
        // finished.
        for (std::thread& t : threads)
            t.join();
    }
    // Fills rows from left to right with a gap of one texel between bitmaps, so texture filtering
    // does not pull in a neighbour. At penX 1000 a bitmap 30 wide would need 1031 texels and
    // starts a new row.
    int penX = 1, penY = 1, rowHeight = 0;
    for (int face = 0; face < 2; ++face) {
        for (int slot = 0; slot < kSlots; ++slot) {
            Bitmap& b = bitmaps[static_cast<size_t>(face)][static_cast<size_t>(slot)];
            if (!b.pixels) continue;  // a space has no shape
            if (penX + b.w + 1 > kAtlasWidth) {
                penX = 1;
                penY += rowHeight + 1;
                rowHeight = 0;
            }
            b.x = penX;
            b.y = penY;
            penX += b.w + 1;
            rowHeight = std::max(rowHeight, b.h);
        }
    }
    // Doubles up to the first power of two that holds the last row and its gap: penY 201 and
    // rowHeight 50 need 252 and get 256.
    int height = 1;
    while (height < penY + rowHeight + 1)
        height *= 2;
    atlas.width = kAtlasWidth;
    atlas.height = height;
    atlas.pixels.assign(static_cast<size_t>(atlas.width) * static_cast<size_t>(atlas.height), 0);
    const float invW = 1.0f / static_cast<float>(atlas.width);
    const float invH = 1.0f / static_cast<float>(atlas.height);
    for (int face = 0; face < 2; ++face) {
        for (int slot = 0; slot < kSlots; ++slot) {
            Bitmap& b = bitmaps[static_cast<size_t>(face)][static_cast<size_t>(slot)];
            if (!b.pixels) continue;
            for (int row = 0; row < b.h; ++row)
                std::copy_n(
                    b.pixels + row * b.w, b.w,
                    atlas.pixels.begin() + static_cast<std::ptrdiff_t>((b.y + row) * atlas.width + b.x));
            stbtt_FreeSDF(b.pixels, nullptr);
            // Metrics per unit of pixel size, so any size is one multiply away.
            Glyph& g = glyphs[static_cast<size_t>(face)][static_cast<size_t>(slot)];
            const float k = 1.0f / kAtlasPixelSize;
            // stb_truetype gives yoff from the baseline to the bitmap's top with y pointing down,
            // so the signs flip. With yoff -40 and h 52 the box runs from -12/48 = -0.25 to 40/48,
            // about 0.83.
            g.boxMin = Vec2(static_cast<float>(b.xoff), static_cast<float>(-b.yoff - b.h)) * k;
            g.boxMax = Vec2(static_cast<float>(b.xoff + b.w), static_cast<float>(-b.yoff)) * k;
            // Bitmap rows are stored top first, so the lower corner of the box takes the larger v.
            g.uvMin = Vec2(static_cast<float>(b.x) * invW, static_cast<float>(b.y + b.h) * invH);
            g.uvMax = Vec2(static_cast<float>(b.x + b.w) * invW, static_cast<float>(b.y) * invH);
            g.hasBitmap = true;
        }
    }
}

// The first call does the building and writes shared state although the method is const; later
// calls just return the result.
const FontAtlas& Font::Atlas() const {
    if (!m_impl->atlasBuilt) m_impl->BuildAtlas();
    return m_impl->atlas;
}

void Font::Layout(std::string_view text, float pixelSize, bool bold, TextAlign align, TextVAlign valign,
                  std::vector<GlyphQuad>& out) const {
    if (!m_impl->loaded || text.empty()) return;
    // Has to come before glyphs are read, since boxes, texture coordinates and hasBitmap are empty
    // until the atlas is built.
    Atlas();
    const Impl& im = *m_impl;
    const Impl::Face& face = im.FaceOf(bold);
    const float ascent = face.ascent * face.unitScale * pixelSize;
    const float descent = -face.descent * face.unitScale * pixelSize;
    const float lineHeight = LineHeight(pixelSize);
    int lines = 1;
    for (char c : text)
        if (c == '\n') ++lines;
    const float blockHeight = ascent + descent + static_cast<float>(lines - 1) * lineHeight;
    // y = 0 is the anchor and y points up. With ascent 0.8 and descent 0.2, a single line gets its
    // baseline at -0.8 for top, -0.3 for middle and 0.2 for bottom.
    float baseline = -ascent;
    if (valign == TextVAlign::Middle) baseline = blockHeight * 0.5f - ascent;
    if (valign == TextVAlign::Bottom) baseline = blockHeight - ascent;

    size_t lineStart = 0;
    // The <= lets a text ending in a newline take one more, empty line, matching the count above.
    // Splitting at raw bytes works because a newline byte does not occur inside a longer UTF-8
    // sequence.
    while (lineStart <= text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = text.size();
        const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        // Each line is measured and aligned by itself around x = 0.
        const float width = MeasureWidth(line, pixelSize, bold);
        float pen = 0.0f;
        if (align == TextAlign::Center) pen = -width * 0.5f;
        if (align == TextAlign::Right) pen = -width;
        for (size_t i = 0; i < line.size();) {
            const Impl::Glyph& g = im.GlyphOf(bold, NextCodepoint(line, i));
            // A space has no bitmap and adds no quad, but still moves the pen.
            if (g.hasBitmap) {
                out.push_back(GlyphQuad{Vec2(pen, baseline) + g.boxMin * pixelSize,
                                        Vec2(pen, baseline) + g.boxMax * pixelSize, g.uvMin, g.uvMax});
            }
            pen += g.advance * pixelSize;
        }
        baseline -= lineHeight;
        if (lineEnd == text.size()) break;
        lineStart = lineEnd + 1;
    }
}

}  // namespace engine
