/*
 * Loads an image's look from file fields and turns it into one quad per Emit, with canvas units
 * scaled to pixels and the tint and group alpha folded into the colour.
 */
#include "engine/ui/Image.h"

#include "engine/ui/UIFieldNames.h"

namespace engine {

void Image::Read(const Fields& fields) {
    ReadGraphic(fields);
    // A present sprite field wins; texture is read only in its absence.
    if (fields.Has("sprite")) {
        fields.Get("sprite", m_sprite);
    } else {
        fields.Get("texture", m_sprite);
    }
    ui_detail::GetChoice(
        fields, "shape", m_shape,
        {{"Plain", UIShape::Plain}, {"Rounded", UIShape::Rounded}, {"Circle", UIShape::Circle}});
    fields.Get("cornerRadius", m_cornerRadius);
    ui_detail::GetChoice(fields, "fillMethod", m_fillMethod,
                         {{"None", UIFillMethod::None},
                          {"Horizontal", UIFillMethod::Horizontal},
                          {"Vertical", UIFillMethod::Vertical},
                          {"Radial360", UIFillMethod::Radial360}});
    if (fields.Get("fillAmount", m_fillAmount)) m_fillAmount = math::Clamp01(m_fillAmount);
}

void Image::Emit(UIDrawList& list, const GraphicContext& context) const {
    // An empty fill draws nothing; skipping it keeps the renderer from a zero-area quad.
    if (m_fillMethod != UIFillMethod::None && m_fillAmount <= 0.0f) return;
    UIQuad& q = list.AddQuad();
    q.rect = context.rect;
    q.colour = DrawColour(context.alpha);
    q.shape = m_shape;
    // Canvas units to pixels: radius 8 at pixelScale 2 gives 16.
    q.cornerRadius = m_shape == UIShape::Rounded ? m_cornerRadius * context.pixelScale : 0.0f;
    q.texture.assign(m_sprite);
    q.fillMethod = m_fillMethod;
    // Without a fill method the stored amount is ignored, so an amount of 0 still draws the whole
    // quad.
    q.fillAmount = m_fillMethod == UIFillMethod::None ? 1.0f : m_fillAmount;
    q.hasClip = context.hasClip;
    q.clip = context.clip;
}

}  // namespace engine
