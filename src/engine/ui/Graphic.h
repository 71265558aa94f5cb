// Base of the drawable UI elements (Image, Label): a colour, a tint that press feedback sets at
// run time, and whether the element can be hit by the pointer. The UI system lays the element
// out and asks it to add its draw items.
//
// Shared file fields: "colour" (also "color"; [r, g, b, a] or "#RRGGBB[AA]", white),
// "raycastTarget" (bool; default true for images, false for labels).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UIDrawList.h"

namespace engine {

// Where and how one graphic is drawn this frame.
struct GraphicContext {
    UIRect rect;              // framebuffer pixels
    float alpha = 1.0f;       // product of the canvas groups above
    float pixelScale = 1.0f;  // framebuffer pixels per canvas unit (for radii and font sizes)
    bool hasClip = false;
    UIRect clip;
};

class Graphic : public Component {
public:
    Vec4 Colour() const { return m_colour; }
    void SetColour(Vec4 colour) { m_colour = colour; }
    // Multiplies the colour; not read from files (a button's pressed tint sets it).
    Vec4 Tint() const { return m_tint; }
    void SetTint(Vec4 tint) { m_tint = tint; }
    bool RaycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool on) { m_raycastTarget = on; }

    // Colour as drawn: colour times tint, alpha times the groups' alpha.
    Vec4 DrawColour(float groupAlpha) const {
        Vec4 c = m_colour * m_tint;
        c.w *= groupAlpha;
        return c;
    }
    virtual void Emit(UIDrawList& list, const GraphicContext& context) const = 0;

protected:
    explicit Graphic(bool raycastTarget) : m_raycastTarget(raycastTarget) { SetTickMask(kTickNone); }
    void ReadGraphic(const Fields& fields);

private:
    Vec4 m_colour{1.0f};
    Vec4 m_tint{1.0f};
    bool m_raycastTarget = true;
};

}  // namespace engine
