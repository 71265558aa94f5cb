// A line (or lines, split at '\n') of text aligned in its rect. The renderer shapes and draws
// it; the UI system only measures it where a size is asked for (PreferredSize).
//
// File fields: the Graphic fields (raycastTarget defaults to false), plus "text" (UTF-8),
// "fontSize" (canvas units, 36), "hAlign" ("Left" | "Center" | "Right"), "vAlign" ("Top" |
// "Middle" | "Bottom"), "bold" (false).
#pragma once

#include "engine/ui/Graphic.h"

#include <string>

namespace engine {

class Label final : public Graphic {
public:
    Label() : Graphic(false) {}
    void Read(const Fields& fields) override;
    void Emit(UIDrawList& list, const GraphicContext& context) const override;

    const std::string& Text() const { return m_text; }
    void SetText(std::string_view text) { m_text.assign(text); }
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float size) { m_fontSize = size; }
    UIHAlign HAlign() const { return m_hAlign; }
    UIVAlign VAlign() const { return m_vAlign; }
    void SetAlignment(UIHAlign h, UIVAlign v) { m_hAlign = h, m_vAlign = v; }
    bool Bold() const { return m_bold; }
    void SetBold(bool bold) { m_bold = bold; }

    // Width and height of the text in canvas units.
    Vec2 PreferredSize() const;

private:
    std::string m_text;
    float m_fontSize = 36.0f;
    UIHAlign m_hAlign = UIHAlign::Center;
    UIVAlign m_vAlign = UIVAlign::Middle;
    bool m_bold = false;
};

}  // namespace engine
