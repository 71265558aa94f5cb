// What the canvas UI asks the renderer to draw this frame: screen-space quads and text runs in
// one back-to-front order. The UI system fills it every frame; the renderer only reads it.
//
// Conventions the renderer relies on:
//   - Rects are in framebuffer pixels, origin at the bottom left, y up (like Input's pointer).
//   - Colours are straight (not premultiplied) RGBA in 0..1; alpha already includes every
//     canvas group above the element, so the renderer multiplies nothing further.
//   - Items() is the draw order, first = furthest back. Quads() and Texts() hold the payloads
//     that the items index into, so a renderer may also walk them to batch, as long as it keeps
//     the order of Items() for anything that overlaps.
//   - A clip rect, when hasClip is set, is a scissor in the same pixel space: nothing of the
//     item is drawn outside it.
//
// Kept free of engine headers (glm and the standard library only) so the renderer can code
// against it alone.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct UIRect {
    glm::vec2 min{0.0f};  // bottom left
    glm::vec2 max{0.0f};  // top right

    glm::vec2 Size() const { return max - min; }
    glm::vec2 Center() const { return (min + max) * 0.5f; }
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

enum class UIShape : uint8_t {
    Plain,    // the full rect
    Rounded,  // rect with corners rounded by cornerRadius pixels (clamped to half the short side)
    Circle,   // the ellipse inscribed in the rect (a circle when the rect is square)
};

// How much of a quad is drawn, for bars and rings. With fillAmount 1 (or method None) the whole
// quad is drawn.
enum class UIFillMethod : uint8_t {
    None,
    Horizontal,  // fills from the left edge to the right: [min.x, min.x + w * fillAmount]
    Vertical,    // fills from the bottom edge up: [min.y, min.y + h * fillAmount]
    Radial360,   // a pie sector starting at 12 o'clock, sweeping clockwise by 360 * fillAmount
};

enum class UIHAlign : uint8_t { Left, Center, Right };
enum class UIVAlign : uint8_t { Top, Middle, Bottom };

struct UIQuad {
    UIRect rect;
    glm::vec4 colour{1.0f};
    UIShape shape = UIShape::Plain;
    float cornerRadius = 0.0f;  // pixels, Rounded only
    // Asset name of the texture or sprite, stretched over the rect and tinted by colour; empty
    // for a flat colour.
    std::string texture;
    UIFillMethod fillMethod = UIFillMethod::None;
    float fillAmount = 1.0f;  // 0..1
    bool hasClip = false;
    UIRect clip;
};

struct UIText {
    std::string text;        // UTF-8, may hold '\n' line breaks
    UIRect rect;             // the box the text is aligned in (it may overflow it)
    float fontSize = 16.0f;  // pixels (line height of the font at this size)
    glm::vec4 colour{1.0f};
    UIHAlign hAlign = UIHAlign::Center;
    UIVAlign vAlign = UIVAlign::Middle;
    bool bold = false;
    bool hasClip = false;
    UIRect clip;
};

struct UIDrawItem {
    enum class Kind : uint8_t { Quad, Text };
    Kind kind;
    uint32_t index;  // into Quads() or Texts()
};

class UIDrawList {
public:
    // Room for a busy screen from the start: a panel or a line of text that comes up in play for
    // the first time takes room that is already there.
    UIDrawList() {
        m_items.reserve(kItemRoom);
        m_quads.reserve(kItemRoom);
        m_texts.resize(kTextSlots);
        for (UIText& t : m_texts)
            t.text.reserve(kTextRoom);
    }

    // Size of the framebuffer the rects refer to.
    glm::vec2 ScreenSize() const { return m_screenSize; }

    std::span<const UIDrawItem> Items() const { return m_items; }
    std::span<const UIQuad> Quads() const { return {m_quads.data(), m_quadCount}; }
    std::span<const UIText> Texts() const { return {m_texts.data(), m_textCount}; }
    bool Empty() const { return m_items.empty(); }

    // Building (the UI system) ------------------------------------------------------------------
    // Forgets the items but keeps the storage (and the strings' capacity), so a steady frame
    // allocates nothing.
    void Clear(glm::vec2 screenSize) {
        m_screenSize = screenSize;
        m_items.clear();
        m_quadCount = 0;
        m_textCount = 0;
    }
    // The returned slot holds whatever the last frame left there; the caller sets every field.
    UIQuad& AddQuad() {
        if (m_quadCount == m_quads.size()) m_quads.emplace_back();
        m_items.push_back({UIDrawItem::Kind::Quad, static_cast<uint32_t>(m_quadCount)});
        return m_quads[m_quadCount++];
    }
    UIText& AddText() {
        if (m_textCount == m_texts.size()) m_texts.emplace_back().text.reserve(kTextRoom);
        m_items.push_back({UIDrawItem::Kind::Text, static_cast<uint32_t>(m_textCount)});
        return m_texts[m_textCount++];
    }

private:
    // Slots are taken in the order labels draw, so one may get a longer text than it had when a
    // label comes or goes: each has room for a long line.
    static constexpr size_t kTextRoom = 256;
    static constexpr size_t kTextSlots = 64;
    static constexpr size_t kItemRoom = 1024;
    glm::vec2 m_screenSize{0.0f};
    std::vector<UIDrawItem> m_items;
    std::vector<UIQuad> m_quads;
    std::vector<UIText> m_texts;
    size_t m_quadCount = 0;
    size_t m_textCount = 0;
};

}  // namespace engine
