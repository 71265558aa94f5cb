/*
 * Prepares a form's canvas components once, then drives its opacity and sorting from the form
 * service's callbacks. OnInit must run first, because it fills the handles and the original depth
 * that the other methods read. Opening, resuming and closing share FadeTo, and each stops the
 * running routines before starting its own, so a single fade drives the alpha. A faded close
 * reaches the form service only from the callback at the end of the fade.
 */
#include "kiv/ui/UGuiForm.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/UIService.h"
#include "kiv/game/GameEntry.h"
#include "kiv/ui/Fade.h"
#include "kiv/ui/Forms.h"

#include <algorithm>

namespace KivSpace {

// The root's own name is not tested, and null comes back when nothing below it matches.
engine::GameObject* UGuiForm::FindChild(engine::GameObject& root, std::string_view name) {
    for (const auto& child : root.Children())
        if (child->Name() == name) return child.get();
    // Descends only after the whole level has failed to match, so a direct child listed last still
    // beats a namesake nested under the first child.
    for (const auto& child : root.Children())
        if (engine::GameObject* hit = FindChild(*child, name)) return hit;
    return nullptr;
}

void UGuiForm::OnInit(const std::any& userData) {
    UIFormLogic::OnInit(userData);
    engine::GameObject& self = GetGameObject();
    engine::Canvas* canvas = self.GetComponent<engine::Canvas>();
    if (!canvas) canvas = self.AddComponent<engine::Canvas>();
    canvas->SetOverrideSorting(true);
    m_CachedCanvas = engine::Handle<engine::Canvas>(canvas);
    // Keeps the order set on the asset, read before any depth change; OnDepthChanged adds it back
    // into each new depth.
    m_originalDepth = canvas->SortingOrder();
    engine::CanvasGroup* group = self.GetComponent<engine::CanvasGroup>();
    if (!group) group = self.AddComponent<engine::CanvasGroup>();
    m_CanvasGroup = engine::Handle<engine::CanvasGroup>(group);
    engine::RectTransform* rect = self.GetComponent<engine::RectTransform>();
    if (!rect) rect = self.AddComponent<engine::RectTransform>();
    rect->Stretch();
    engine::Vec3 local = GetTransform().LocalPosition();
    // Only z is flattened to 0; the x and y the form was placed with stay.
    GetTransform().SetLocalPosition({local.x, local.y, 0.0f});
    if (!self.GetComponent<engine::GraphicRaycaster>()) self.AddComponent<engine::GraphicRaycaster>();
    // A label whose asset text is a dictionary key shows the localised text.
    std::vector<engine::Label*> labels;
    self.GetComponentsInChildren(labels, true);
    for (engine::Label* label : labels)
        if (!label->Text().empty()) SetLocalText(&label->GetGameObject(), label->Text());
}

int UGuiForm::Depth() const {
    return m_CachedCanvas ? m_CachedCanvas->SortingOrder() : 0;
}

float UGuiForm::Alpha() const {
    return m_CanvasGroup ? m_CanvasGroup->Alpha() : 1.0f;
}

void UGuiForm::SetAlpha(float alpha) {
    if (engine::CanvasGroup* group = m_CanvasGroup.Get()) group->SetAlpha(alpha);
}

void UGuiForm::OnOpen(const std::any& userData) {
    UIFormLogic::OnOpen(userData);
    SetAlpha(0.0f);
    // Also drops a closing fade still under way, whose callback would otherwise close the form
    // just opened.
    StopAllRoutines();
    StartRoutine(FadeTo(1.0f, false));
}

void UGuiForm::OnResume() {
    UIFormLogic::OnResume();
    SetAlpha(0.0f);
    StopAllRoutines();
    StartRoutine(FadeTo(1.0f, false));
}

void UGuiForm::Close(bool ignoreFade) {
    // A second Close during the fade starts a new one in place of the old, so the pending callback
    // is replaced, not doubled.
    StopAllRoutines();
    if (ignoreFade) {
        if (GameEntry::UI) GameEntry::UI->CloseUIForm(*this);
        return;
    }
    StartRoutine(FadeTo(0.0f, true));
}

void UGuiForm::OnDepthChanged(int uiGroupDepth, int depthInUIGroup) {
    // Must be read before the loop moves the form canvas. With original depth 5, group 1 and depth
    // 2, the first delta is 10000 + 200 - 5 + 5 = 10200, giving 10205. Moving to depth 3 then
    // gives 10000 + 300 - 10205 + 5 = 100, so the order becomes 10305 and does not pile up.
    const int oldDepth = Depth();
    UIFormLogic::OnDepthChanged(uiGroupDepth, depthInUIGroup);
    // Nested canvases keep their offsets to the form canvas.
    const int delta = 10000 * uiGroupDepth + DepthFactor * depthInUIGroup - oldDepth + m_originalDepth;
    std::vector<engine::Canvas*> canvases;
    GetGameObject().GetComponentsInChildren(canvases, true);
    for (engine::Canvas* canvas : canvases)
        canvas->SetSortingOrder(canvas->SortingOrder() + delta);
}

engine::Routine UGuiForm::FadeTo(float target, bool closeAfter) {
    // Stays empty for a fade-in. For a close it captures this, so the form has to live until the
    // fade ends.
    std::function<void()> done;
    if (closeAfter)
        done = [this] {
            if (GameEntry::UI) GameEntry::UI->CloseUIForm(*this);
        };
    return FadeAlpha(
        GetEngine(), [this] { return Alpha(); }, [this](float a) { SetAlpha(a); }, target, FadeTime,
        std::move(done));
}

}  // namespace KivSpace
