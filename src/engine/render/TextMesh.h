// A text label in the world (door numbers, guard levels), drawn with the distance-field font.
// The text lies in the object's XY plane, reading along +X, and faces -Z: it is read by a
// camera looking along the object's forward axis. A billboard label turns to face the camera
// instead, keeping its place and scale.
//
// File fields: "text" [""], "color" [white], "size" (line height in world units) [1],
// "alignment" "left" | "center" | "right" ["center"], "verticalAlignment" "top" | "middle" |
// "bottom" ["middle"], "bold" [false], "billboard" [false].
#pragma once

#include "engine/render/RenderComponent.h"
#include "engine/text/Font.h"

#include <string>
#include <vector>

namespace engine {

class TextMesh : public RenderComponent {
public:
    TextMesh();

    const std::string& Text() const { return m_text; }
    void SetText(std::string_view text);
    const Vec4& Color() const { return m_color; }
    void SetColor(const Vec4& c) { m_color = c; }
    float Size() const { return m_size; }
    void SetSize(float size);
    TextAlign Alignment() const { return m_align; }
    void SetAlignment(TextAlign a);
    TextVAlign VerticalAlignment() const { return m_valign; }
    void SetVerticalAlignment(TextVAlign a);
    bool Bold() const { return m_bold; }
    void SetBold(bool bold);
    bool Billboard() const { return m_billboard; }
    void SetBillboard(bool on) { m_billboard = on; }

    // Glyph quads in the label's own plane, laid out again only after a change.
    const std::vector<GlyphQuad>& Glyphs(const Font& font) const;

    void Read(const Fields& fields) override;

private:
    std::string m_text;
    Vec4 m_color{1.0f};
    float m_size = 1.0f;
    TextAlign m_align = TextAlign::Center;
    TextVAlign m_valign = TextVAlign::Middle;
    bool m_bold = false;
    bool m_billboard = false;

    mutable std::vector<GlyphQuad> m_glyphs;
    mutable const Font* m_layoutFont = nullptr;
    mutable bool m_dirty = true;
};

}  // namespace engine
