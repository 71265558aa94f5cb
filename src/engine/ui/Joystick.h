// An on-screen stick. Put it on an element whose rect is the stick's base, with a child element
// as the handle, anchored at the base's centre (the default anchors). The stick's input is the
// pointer's offset from the base's centre divided by the base's radius (half its size, in pixels
// after canvas scale), cut to unit length when longer, and zero while its length is at or below
// the dead zone. The handle follows the input, moving at most handleRange radii from the centre.
//
// Three notifications, shared by every joystick (static: a listener hears all of them), each
// with the direction (x to the screen's right, y to the top):
//   OnDrag    on every pointer movement over a held stick, after the input is computed; also on
//             a drag that arrives before any press (the input is computed all the same);
//   OnPress   when the pointer goes down on the stick, after the drag handling for that same
//             position has run, so a press sends OnDrag and then OnPress with one direction;
//   OnRelease when the pointer goes up, after the input is reset and the handle centred; its
//             direction is zero.
// While one pointer holds the stick, other pointers (other fingers) are ignored by it.
//
// File fields: "handle" (path of the handle child, "Handle"), "handleRange" (radii, 1),
// "deadZone" (0..1 of the radius, 0), "axisOptions" ("Both" | "Horizontal" | "Vertical").
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UIEvent.h"

#include <algorithm>
#include <string>

namespace engine {

class RectTransform;

class Joystick final : public Component,
                       public IPointerDownHandler,
                       public IDragHandler,
                       public IPointerUpHandler {
public:
    enum class AxisOptions { Both, Horizontal, Vertical };

    static inline UIEvent<Vec2> OnPress;
    static inline UIEvent<Vec2> OnDrag;
    static inline UIEvent<Vec2> OnRelease;

    Joystick() { SetTickMask(kTickNone); }
    void Read(const Fields& fields) override;
    void OnDisable() override;

    float Horizontal() const { return m_input.x; }
    float Vertical() const { return m_input.y; }
    Vec2 Direction() const { return m_input; }
    bool IsHeld() const { return m_held; }

    float DeadZone() const { return m_deadZone; }
    void SetDeadZone(float deadZone) { m_deadZone = glm::clamp(deadZone, 0.0f, 1.0f); }
    float HandleRange() const { return m_handleRange; }
    void SetHandleRange(float range) { m_handleRange = std::max(0.0f, range); }
    AxisOptions Axes() const { return m_axes; }
    void SetAxes(AxisOptions axes) { m_axes = axes; }

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerDrag(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;

private:
    // Computes the input from a pointer position, moves the handle and sends OnDrag.
    void HandleDrag(Vec2 screenPosition);
    void Reset();
    RectTransform* HandleRect();

    Vec2 m_input{0.0f};
    float m_deadZone = 0.0f;
    float m_handleRange = 1.0f;
    AxisOptions m_axes = AxisOptions::Both;
    std::string m_handlePath = "Handle";
    Handle<RectTransform> m_handle;
    bool m_handleResolved = false;
    bool m_held = false;
    int m_pointerId = kMousePointerId;
};

}  // namespace engine
