// A filled rectangle, rounded rectangle or circle, flat or textured, drawn whole or in part (for
// bars and rings).
//
// File fields: the Graphic fields, plus "sprite" (also "texture"; asset name, empty = flat
// colour), "shape" ("Plain" | "Rounded" | "Circle"), "cornerRadius" (canvas units, Rounded),
// "fillMethod" ("None" | "Horizontal" | "Vertical" | "Radial360"), "fillAmount" (0..1, 1).
#pragma once

#include "engine/ui/Graphic.h"

#include <string>

namespace engine {

class Image final : public Graphic {
public:
    Image() : Graphic(true) {}
    void Read(const Fields& fields) override;
    void Emit(UIDrawList& list, const GraphicContext& context) const override;

    const std::string& Sprite() const { return m_sprite; }
    void SetSprite(std::string sprite) { m_sprite = std::move(sprite); }
    UIShape Shape() const { return m_shape; }
    void SetShape(UIShape shape) { m_shape = shape; }
    float CornerRadius() const { return m_cornerRadius; }
    void SetCornerRadius(float radius) { m_cornerRadius = radius; }
    UIFillMethod FillMethod() const { return m_fillMethod; }
    void SetFillMethod(UIFillMethod method) { m_fillMethod = method; }
    float FillAmount() const { return m_fillAmount; }
    void SetFillAmount(float amount) { m_fillAmount = math::Clamp01(amount); }

private:
    std::string m_sprite;
    UIShape m_shape = UIShape::Plain;
    float m_cornerRadius = 0.0f;
    UIFillMethod m_fillMethod = UIFillMethod::None;
    float m_fillAmount = 1.0f;
};

}  // namespace engine
