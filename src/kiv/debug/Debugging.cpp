/*
 * Opens the debug console through repeated clicks on an overlay button. On its first enable the
 * switch finds the button child and hooks a click listener to it; each click then raises a counter
 * that decides whether the console shows. The button turns pointer events into listener calls and
 * fades through a canvas group, while the scaler picks the screen axis that the overlay's size
 * follows.
 */
#include "kiv/debug/Debugging.h"

#include "engine/core/DebugConsole.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"

namespace Debugging {

namespace {
const engine::Logger s_log{"Debug"};
}

// Button -----------------------------------------------------------------------------------------

void CommonButton::Awake() {
    // An existing canvas group is reused, so one set up on the object keeps its settings.
    engine::CanvasGroup* group = GetGameObject().GetComponent<engine::CanvasGroup>();
    if (!group) group = GetGameObject().AddComponent<engine::CanvasGroup>();
    m_CanvasGroup = engine::Handle<engine::CanvasGroup>(group);
}

void CommonButton::Invoke(const std::vector<Action>& list) {
    const std::vector<Action> copy = list;  // a listener may replace the listeners
    for (const Action& a : copy)
        a();
}

float CommonButton::Alpha() const {
    return m_CanvasGroup ? m_CanvasGroup->Alpha() : 1.0f;
}

void CommonButton::SetAlpha(float alpha) {
    if (engine::CanvasGroup* group = m_CanvasGroup.Get()) group->SetAlpha(alpha);
}

void CommonButton::OnPointerEnter(bool primary) {
    if (!primary) return;
    StopAllRoutines();
    Invoke(m_OnPointEnter);
}

void CommonButton::OnPointerExit(bool primary) {
    if (!primary) return;
    StopAllRoutines();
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
    // A click needs a press on this button first; a release without one runs just the pointer-up
    // listeners. The flag is cleared before the listeners run, and click listeners run before
    // pointer-up listeners.
    if (BtnDown) {
        BtnDown = false;
        Invoke(m_OnClick);
    }
    Invoke(m_OnPointUP);
}

void CommonButton::OnDisable() {
    // Restores full opacity, so a button disabled while faded does not come back faded.
    SetAlpha(1.0f);
}

// Scaler -----------------------------------------------------------------------------------------

void KivCanvasScaler::HandleScaleWithScreenSize(engine::Vec2 screenSize) {
    const engine::Vec2 reference = ReferenceResolution();
    // Follows the axis with the smaller ratio, so the reference layout fits the screen. For a 1080
    // x 1920 reference on a 1080 x 2400 screen, 1.0 < 1.25 selects 0, the width. It must be set
    // before the base call that uses it.
    if (reference.x > 0.0f && reference.y > 0.0f)
        SetMatchWidthOrHeight(screenSize.x / reference.x < screenSize.y / reference.y ? 0.0f : 1.0f);
    engine::CanvasScaler::HandleScaleWithScreenSize(screenSize);
}

// The switch -------------------------------------------------------------------------------------

void DebuggingComponent::Read(const engine::Fields& fields) {
    fields.Get("UnlockCount", UnlockCount);
    // The count is a divisor in DebugPlugBtnClick: 0 would be a division by zero, and 1 would show
    // the console on each click.
    if (UnlockCount < 2) {
        s_log.Warn("The debug switch's UnlockCount must be above 1 (was {}); 5 is used.", UnlockCount);
        UnlockCount = 5;
    }
}

void DebuggingComponent::OnEnable() {
    // A second Init would add another listener, and one click would then count twice.
    if (m_enabledOnce) return;
    m_enabledOnce = true;
    _clickCount = 1;
    CachedTransform = &GetGameObject().GetTransform();
    Init();
}

void DebuggingComponent::Init() {
    engine::GameObject* child = nullptr;
    for (const auto& c : GetGameObject().Children())
        if (c->Name() == "DebugWindowsBtn") {
            child = c.get();
            break;
        }
    if (!child) {
        s_log.Warn("The debug overlay has no child 'DebugWindowsBtn'.");
        return;
    }
    CommonButton* button = child->GetComponent<CommonButton>();
    if (!button) button = child->AddComponent<CommonButton>();
    button->AddClickListen([this] { DebugPlugBtnClick(); });
}

engine::DebugConsole* DebuggingComponent::Console() const {
    return GetEngine().GetService<engine::DebugConsole>();
}

void DebuggingComponent::DebugPlugBtnClick() {
    _clickCount += 1;
    engine::DebugConsole* console = Console();
    if (!console) return;  // no window, no console
    // The counter starts at 1, so with UnlockCount 5 the fourth click shows the console and the
    // fifth hides it. It shows again on the ninth, when the counter reaches 10.
    console->SetVisible(_clickCount % UnlockCount == 0);
    console->SetShowFullWindow(true);
}

}  // namespace Debugging
