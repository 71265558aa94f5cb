/*
 * Caches the glyph quads of a text label. Setters whose values enter the layout mark it dirty, and
 * Glyphs lays the text out again when that mark is set or it is given a different font object.
 * Read goes through the same setters, so loaded fields invalidate the cache too.
 */
#include "engine/render/TextMesh.h"

#include "engine/core/Fields.h"

#include <algorithm>

namespace engine {

TextMesh::TextMesh() : RenderComponent(Kind::Text) {
    SetTickMask(kTickNone);
}

void TextMesh::SetText(std::string_view text) {
    // Setting the same text again costs no new layout.
    if (m_text == text) return;
    m_text.assign(text);
    m_dirty = true;
}

void TextMesh::SetSize(float size) {
    m_size = std::max(size, 0.0f);
    m_dirty = true;
}

void TextMesh::SetAlignment(TextAlign a) {
    m_align = a;
    m_dirty = true;
}

void TextMesh::SetVerticalAlignment(TextVAlign a) {
    m_valign = a;
    m_dirty = true;
}

void TextMesh::SetBold(bool bold) {
    m_bold = bold;
    m_dirty = true;
}

const std::vector<GlyphQuad>& TextMesh::Glyphs(const Font& font) const {
    if (m_dirty || m_layoutFont != &font) {
        // Layout appends, so the old quads have to go first. A reference returned earlier sees the
        // new contents.
        m_glyphs.clear();
        font.Layout(m_text, m_size, m_bold, m_align, m_valign, m_glyphs);
        m_layoutFont = &font;
        m_dirty = false;
    }
    return m_glyphs;
}

void TextMesh::Read(const Fields& f) {
    std::string text = m_text;
    if (f.Get("text", text)) SetText(text);
    // Colour and billboard are written directly, as neither is passed to Layout.
    f.Get("color", m_color);
    float size = m_size;
    if (f.Get("size", size)) SetSize(size);
    std::string align;
    if (f.Get("alignment", align)) {
        if (align == "left") {
            SetAlignment(TextAlign::Left);
        } else if (align == "center") {
            SetAlignment(TextAlign::Center);
        } else if (align == "right") {
            SetAlignment(TextAlign::Right);
        } else {
            // An unknown word is reported and the alignment stays as it was.
            f.Error("alignment", "expected \"left\", \"center\" or \"right\"");
        }
    }
    if (f.Get("verticalAlignment", align)) {
        if (align == "top") {
            SetVerticalAlignment(TextVAlign::Top);
        } else if (align == "middle") {
            SetVerticalAlignment(TextVAlign::Middle);
        } else if (align == "bottom") {
            SetVerticalAlignment(TextVAlign::Bottom);
        } else {
            f.Error("verticalAlignment", "expected \"top\", \"middle\" or \"bottom\"");
        }
    }
    bool bold = m_bold;
    if (f.Get("bold", bold)) SetBold(bold);
    f.Get("billboard", m_billboard);
}

}  // namespace engine
