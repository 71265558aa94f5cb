#include "engine/ui/Joystick.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFieldNames.h"

#include <cmath>

namespace engine {

namespace {
const Logger s_log{"UI"};
}

void Joystick::Read(const Fields& fields) {
    fields.Get("handle", m_handlePath);
    if (fields.Get("handleRange", m_handleRange)) SetHandleRange(m_handleRange);
    if (fields.Get("deadZone", m_deadZone)) SetDeadZone(m_deadZone);
    ui_detail::GetChoice(fields, "axisOptions", m_axes,
                         {{"Both", AxisOptions::Both},
                          {"Horizontal", AxisOptions::Horizontal},
                          {"Vertical", AxisOptions::Vertical}});
}

void Joystick::OnDisable() {
    // A stick hidden mid-press must not come back pushed; listeners keep the last direction they
    // were given, as they would after a release.
    m_held = false;
    Reset();
}

RectTransform* Joystick::HandleRect() {
    // Resolved on first use: when the stick is read from a file its children do not exist yet.
    if (!m_handleResolved) {
        m_handleResolved = true;
        if (Transform* t = GetTransform().Find(m_handlePath))
            m_handle = t->GetGameObject().GetComponent<RectTransform>();
        if (!m_handle)
            s_log.Warn("Joystick '{}': no handle '{}' with a RectTransform", GetGameObject().Name(),
                       m_handlePath);
    }
    return m_handle.Get();
}

void Joystick::OnPointerDown(PointerEventData& data) {
    if (data.button != PointerButton::Primary) return;
    if (m_held && data.pointerId != m_pointerId) return;
    m_held = true;
    m_pointerId = data.pointerId;
    HandleDrag(data.position);
    OnPress.Invoke(m_input);
}

void Joystick::OnPointerDrag(PointerEventData& data) {
    // A drag may come before the press that should have started it (a touch whose down went
    // elsewhere); it is taken all the same unless another finger holds the stick.
    if (m_held && data.pointerId != m_pointerId) return;
    HandleDrag(data.position);
}

void Joystick::OnPointerUp(PointerEventData& data) {
    if (m_held && data.pointerId != m_pointerId) return;
    m_held = false;
    Reset();
    OnRelease.Invoke(m_input);
}

void Joystick::HandleDrag(Vec2 screenPosition) {
    const auto* base = GetGameObject().GetComponent<RectTransform>();
    if (!base) {
        s_log.Warn("Joystick '{}' has no RectTransform; its input stays zero", GetGameObject().Name());
        return;
    }
    const RectFrame frame = base->Frame();
    const UIRect rect = frame.ScreenRect();
    const Vec2 radius = frame.size * 0.5f;         // canvas units
    const Vec2 radiusPixels = rect.Size() * 0.5f;  // after canvas scale and Transform scales
    Vec2 input{0.0f};
    if (radiusPixels.x > 0.0f && radiusPixels.y > 0.0f)
        input = (screenPosition - rect.Center()) / radiusPixels;
    if (m_axes == AxisOptions::Horizontal) input.y = 0.0f;
    if (m_axes == AxisOptions::Vertical) input.x = 0.0f;
    const float length = glm::length(input);
    if (length <= m_deadZone) {
        input = Vec2(0.0f);
    } else if (length > 1.0f) {
        input /= length;
    }
    m_input = input;
    if (RectTransform* handle = HandleRect()) handle->SetAnchoredPosition(m_input * radius * m_handleRange);
    OnDrag.Invoke(m_input);
}

void Joystick::Reset() {
    m_input = Vec2(0.0f);
    if (RectTransform* handle = HandleRect()) handle->SetAnchoredPosition(Vec2(0.0f));
}

}  // namespace engine
