#include "kiv/ui/CommonButton.h"

#include "engine/core/Engine.h"

namespace KivSpace {

engine::Routine CommonButton::FadeTo(float target) {
    const float start = m_alpha;
    float elapsed = 0.0f;
    while (elapsed < FadeTime) {
        elapsed += GetEngine().GetTime().deltaTime;
        SetAlpha(start + (target - start) * std::min(elapsed / FadeTime, 1.0f));
        co_await engine::WaitForEndOfFrame{};
    }
    SetAlpha(target);
}

void CommonButton::OnPointerEnter(bool primary) {
    if (!primary) return;
    StopAllRoutines();
    StartRoutine(FadeTo(OnHoverAlpha));
    Invoke(m_OnPointEnter);
}

void CommonButton::OnPointerExit(bool primary) {
    if (!primary) return;
    StopAllRoutines();
    StartRoutine(FadeTo(1.0f));
    Invoke(m_OnPointExit);
}

void CommonButton::OnPointerDown(bool primary) {
    if (!primary) return;
    BtnDown = true;
    SetAlpha(OnClickAlpha);
    Invoke(m_OnPointDown);
}

void CommonButton::OnPointerUp(bool primary) {
    if (!primary) return;
    SetAlpha(OnHoverAlpha);
    if (BtnDown) {
        BtnDown = false;
        Invoke(m_OnClick);
    }
    Invoke(m_OnPointUP);
}

void CommonButton::OnDisable() {
    SetAlpha(1.0f);
}

}  // namespace KivSpace
