/*
 * Turns pointer events into alpha changes on a canvas group and calls to the stored listeners.
 * Entering and leaving start a fade routine, while press and release set the alpha at once.
 * BtnDown carries a press from OnPointerDown to OnPointerUp, where it decides whether the release
 * counts as a click.
 */
#include "kiv/ui/CommonButton.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "kiv/ui/Fade.h"

namespace KivSpace {

void CommonButton::Awake() {
    engine::CanvasGroup* group = GetGameObject().GetComponent<engine::CanvasGroup>();
    if (!group) group = GetGameObject().AddComponent<engine::CanvasGroup>();
    m_CanvasGroup = engine::Handle<engine::CanvasGroup>(group);
}

float CommonButton::Alpha() const {
    return m_CanvasGroup ? m_CanvasGroup->Alpha() : 1.0f;
}

void CommonButton::SetAlpha(float alpha) {
    if (engine::CanvasGroup* group = m_CanvasGroup.Get()) group->SetAlpha(alpha);
}

engine::Routine CommonButton::FadeTo(float target) {
    return FadeAlpha(
        GetEngine(), [this] { return Alpha(); }, [this](float a) { SetAlpha(a); }, target, FadeTime);
}

void CommonButton::OnPointerEnter(bool primary) {
    if (!primary) return;
    // Two fades would write the same alpha every frame, so the running one ends first; the new one
    // starts from the alpha reached so far.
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
        // Cleared before the listeners run, so one press gives at most one click.
        BtnDown = false;
        Invoke(m_OnClick);
    }
    Invoke(m_OnPointUP);
}

void CommonButton::OnDisable() {
    SetAlpha(1.0f);
}

}  // namespace KivSpace
