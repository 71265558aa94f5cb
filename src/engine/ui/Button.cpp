/*
 * Turns primary-button pointer events into a pressed flag, a tint on one graphic and a click
 * event. Presses, releases, disabling and the setters update the state first and then go through
 * ApplyTint, which picks the colour from the pressed flag alone. The graphic is looked up once and
 * then kept as a weak handle.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIFieldNames.h"

namespace engine {

namespace {
const Logger s_log{"UI"};
}

void Button::Read(const Fields& fields) {
    fields.Get("interactable", m_interactable);
    ui_detail::GetColour(fields, "normalColour", "normalColor", m_normalColour);
    ui_detail::GetColour(fields, "pressedColour", "pressedColor", m_pressedColour);
    fields.Get("target", m_targetPath);
}

void Button::OnDisable() {
    // The event system skips disabled components, so the release of a press in progress would not
    // arrive to clear the flag.
    m_pressed = false;
    ApplyTint();
}

void Button::SetInteractable(bool on) {
    m_interactable = on;
    if (!on) m_pressed = false;
    ApplyTint();
}

void Button::SetColours(Vec4 normal, Vec4 pressed) {
    m_normalColour = normal;
    m_pressedColour = pressed;
    ApplyTint();
}

Graphic* Button::TargetGraphic() {
    // Resolved on first use: when the button is read from a file its children do not exist yet.
    if (!m_targetResolved) {
        // Set before the search, so a wrong path warns once and is not searched again; the tint
        // calls then do nothing.
        m_targetResolved = true;
        GameObject* holder = &GetGameObject();
        if (!m_targetPath.empty()) {
            Transform* t = GetTransform().Find(m_targetPath);
            holder = t ? &t->GetGameObject() : nullptr;
            if (!holder)
                s_log.Warn("Button '{}': no child '{}' to tint", GetGameObject().Name(), m_targetPath);
        }
        if (holder) m_target = holder->GetComponent<Graphic>();
    }
    return m_target.Get();
}

void Button::ApplyTint() {
    if (Graphic* g = TargetGraphic()) g->SetTint(m_pressed ? m_pressedColour : m_normalColour);
}

void Button::OnPointerDown(PointerEventData& data) {
    if (data.button != PointerButton::Primary || !m_interactable) return;
    m_pressed = true;
    ApplyTint();
}

void Button::OnPointerUp(PointerEventData& data) {
    // No interactable test here, unlike for a press: a release may always clear the flag.
    if (data.button != PointerButton::Primary) return;
    m_pressed = false;
    ApplyTint();
}

void Button::OnPointerClick(PointerEventData& data) {
    if (data.button != PointerButton::Primary || !m_interactable || !IsActiveAndEnabled()) return;
    OnClick.Invoke();
}

}  // namespace engine
