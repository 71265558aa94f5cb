/*
 * Checks text measuring, the layout of strings into glyph quads, the glyph atlas and UTF-8
 * decoding. The DefaultFont tests read one shared font and are skipped when it could not be
 * loaded; the FontFiles and Utf8 tests need no installed font and run regardless. Layout
 * coordinates have y pointing up, so lines further down have smaller y.
 */
#include "engine/text/Font.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using engine::Font;
using engine::GlyphQuad;
using engine::TextAlign;
using engine::TextVAlign;

class DefaultFont : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Font::Default().Loaded()) GTEST_SKIP() << "LiberationSans is not installed (fonts-liberation2)";
    }
    // Bound while the fixture is constructed, so Font::Default() has already been called once
    // before SetUp decides whether to skip.
    const Font& font = Font::Default();
};

TEST_F(DefaultFont, MeasureScalesWithSizeAndTakesTheWidestLine) {
    const float w16 = Font::Measure("Level 12", 16.0f);
    EXPECT_GT(w16, 30.0f);
    EXPECT_NEAR(Font::Measure("Level 12", 32.0f), 2.0f * w16, 1e-3f);
    EXPECT_GT(Font::Measure("WWW", 16.0f), Font::Measure("iii", 16.0f));
    EXPECT_FLOAT_EQ(Font::Measure("ab\nLevel 12\nc", 16.0f), w16);
    EXPECT_GT(Font::Measure("Level 12", 16.0f, true), w16) << "bold is wider";
    EXPECT_FLOAT_EQ(Font::Measure("", 16.0f), 0.0f);

    const engine::Vec2 two = font.MeasureSize("a\nb", 20.0f);
    // Two lines measure one text size plus one line advance, not two advances: the advance only
    // counts between lines.
    EXPECT_NEAR(two.y, 20.0f + font.LineHeight(20.0f), 1e-3f);
}

TEST_F(DefaultFont, ArithmeticSignsHaveTheirOwnGlyphs) {
    for (char32_t c : {U'\u00D7', U'\u00F7', U'+', U'-', U'x'})
        EXPECT_TRUE(font.HasGlyph(c)) << static_cast<int>(c);
    EXPECT_FALSE(font.HasGlyph(U'\u4E2D'));
    // "÷" is not drawn as the '?' that stands in for missing characters.
    std::vector<GlyphQuad> divide, question, unknown;
    font.Layout("\xC3\xB7", 10.0f, false, TextAlign::Left, TextVAlign::Top, divide);
    font.Layout("?", 10.0f, false, TextAlign::Left, TextVAlign::Top, question);
    font.Layout("\xE4\xB8\xAD", 10.0f, false, TextAlign::Left, TextVAlign::Top, unknown);
    ASSERT_EQ(divide.size(), 1u);
    ASSERT_EQ(question.size(), 1u);
    ASSERT_EQ(unknown.size(), 1u);
    // uvMin tells which atlas cell a quad samples, so it identifies the glyph. A different cell
    // means "÷" has its own drawing; an equal one means the unknown character fell back to '?'.
    EXPECT_NE(divide[0].uvMin, question[0].uvMin);
    EXPECT_EQ(unknown[0].uvMin, question[0].uvMin);
    EXPECT_GT(Font::Measure("\xC3\x97", 10.0f), 0.0f);
}

TEST_F(DefaultFont, LayoutAlignsLinesAroundTheOrigin) {
    auto extent = [&](TextAlign a, TextVAlign v, const char* text) {
        std::vector<GlyphQuad> q;
        font.Layout(text, 20.0f, false, a, v, q);
        // Holds min x, min y, max x, max y. It starts inside out, so the first glyph replaces all
        // four.
        glm::vec4 e(1e9f, 1e9f, -1e9f, -1e9f);
        for (const auto& g : q)
            e = glm::vec4(glm::min(glm::vec2(e), g.min), glm::max(glm::vec2(e.z, e.w), g.max));
        return e;
    };
    const glm::vec4 left = extent(TextAlign::Left, TextVAlign::Top, "H");
    EXPECT_NEAR(left.x, 0.0f, 3.0f);  // the glyph's own bearing and the field's spread
    EXPECT_LT(left.w, 3.0f);          // below the top line
    const glm::vec4 right = extent(TextAlign::Right, TextVAlign::Bottom, "H");
    EXPECT_NEAR(right.z, 0.0f, 3.0f);
    EXPECT_GT(right.y, -3.0f);
    const glm::vec4 mid = extent(TextAlign::Center, TextVAlign::Middle, "HH");
    // The sum of both edges is twice the centre, so a tolerance of 1 allows half a unit of drift.
    // The vertical one is wider because an "H" does not fill its line evenly.
    EXPECT_NEAR(mid.x + mid.z, 0.0f, 1.0f);
    EXPECT_NEAR(mid.y + mid.w, 0.0f, 6.0f);
    // A second line goes below the first.
    const glm::vec4 two = extent(TextAlign::Left, TextVAlign::Top, "H\nH");
    EXPECT_NEAR(two.y, left.y - font.LineHeight(20.0f), 1e-3f);
}

TEST_F(DefaultFont, AtlasHoldsDistanceFieldsOfEveryGlyph) {
    const engine::FontAtlas& atlas = font.Atlas();
    ASSERT_GT(atlas.width, 0);
    ASSERT_EQ(atlas.pixels.size(), static_cast<size_t>(atlas.width) * static_cast<size_t>(atlas.height));
    std::vector<GlyphQuad> q;
    font.Layout("\xC3\x97", 48.0f, true, TextAlign::Left, TextVAlign::Top, q);
    ASSERT_EQ(q.size(), 1u);
    // The middle of the bold '×' is inside the shape; its box corner is outside.
    auto sample = [&](glm::vec2 uv) {
        // A uv of exactly 1 would scale to the width, one past the last column, hence the clamp.
        const int x = std::clamp(static_cast<int>(uv.x * atlas.width), 0, atlas.width - 1);
        const int y = std::clamp(static_cast<int>(uv.y * atlas.height), 0, atlas.height - 1);
        return atlas.pixels[static_cast<size_t>(y * atlas.width + x)];
    };
    EXPECT_GT(sample((q[0].uvMin + q[0].uvMax) * 0.5f), 128);
    EXPECT_LT(sample(q[0].uvMin), 64);
}

TEST(FontFiles, AMissingFileIsReportedAndMeasuresStillAnswer) {
    Font f;
    EXPECT_FALSE(f.Load("/nonexistent/Font.ttf", "/nonexistent/Bold.ttf"));
    EXPECT_FALSE(f.Loaded());
    // Widths stay positive without a font file, though Layout has no glyphs to emit.
    EXPECT_GT(f.MeasureWidth("abc", 10.0f), 0.0f);
    std::vector<GlyphQuad> q;
    f.Layout("abc", 10.0f, false, TextAlign::Left, TextVAlign::Top, q);
    EXPECT_TRUE(q.empty());
}

TEST(Utf8, DecodesMultiByteAndReplacesBrokenBytes) {
    // Sequences of one, two and three bytes, then a lead byte whose continuation is missing. The
    // index moves 1, 3, 6, 7: the broken byte yields U+FFFD and is consumed alone, so decoding
    // always reaches the end.
    const std::string s = "a\xC3\xB7\xE2\x88\x92\xC3";
    size_t i = 0;
    EXPECT_EQ(engine::NextCodepoint(s, i), U'a');
    EXPECT_EQ(engine::NextCodepoint(s, i), U'\u00F7');
    EXPECT_EQ(engine::NextCodepoint(s, i), U'\u2212');
    EXPECT_EQ(engine::NextCodepoint(s, i), U'\uFFFD');
    EXPECT_EQ(i, s.size());
}

}  // namespace
