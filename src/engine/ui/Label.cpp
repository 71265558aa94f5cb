/*
 * Loads a label's text settings and emits them as one text item, scaling the font to pixels;
 * measuring stays in canvas units.
 */
#include "engine/ui/Label.h"

#include "engine/ui/TextMeasure.h"
#include "engine/ui/UIFieldNames.h"

namespace engine {

void Label::Read(const Fields& fields) {
    ReadGraphic(fields);
    fields.Get("text", m_text);
    // Get comes first so the error is reported only for a size the file supplies.
    if (fields.Get("fontSize", m_fontSize) && m_fontSize <= 0.0f) {
        fields.Error("fontSize", "must be greater than 0; using 36");
        m_fontSize = 36.0f;
    }
    ui_detail::GetChoice(
        fields, "hAlign", m_hAlign,
        {{"Left", UIHAlign::Left}, {"Center", UIHAlign::Center}, {"Right", UIHAlign::Right}});
    ui_detail::GetChoice(
        fields, "vAlign", m_vAlign,
        {{"Top", UIVAlign::Top}, {"Middle", UIVAlign::Middle}, {"Bottom", UIVAlign::Bottom}});
    fields.Get("bold", m_bold);
}

void Label::Emit(UIDrawList& list, const GraphicContext& context) const {
    if (m_text.empty()) return;
    UIText& t = list.AddText();
    t.text.assign(m_text);
    t.rect = context.rect;
    // Size 36 at pixelScale 1.5 is drawn at 54 pixels.
    t.fontSize = m_fontSize * context.pixelScale;
    t.colour = DrawColour(context.alpha);
    t.hAlign = m_hAlign;
    t.vAlign = m_vAlign;
    t.bold = m_bold;
    t.hasClip = context.hasClip;
    t.clip = context.clip;
}

Vec2 Label::PreferredSize() const {
    // Takes the unscaled font size, so the result doesn't depend on the canvas scale.
    return MeasureText(m_text, m_fontSize, m_bold);
}

}  // namespace engine
