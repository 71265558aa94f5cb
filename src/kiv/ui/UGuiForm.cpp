#include "kiv/ui/UGuiForm.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "framework/ui/UIService.h"
#include "kiv/game/GameEntry.h"

#include <algorithm>

namespace KivSpace {

engine::GameObject* UGuiForm::FindChild(engine::GameObject& root, std::string_view name) {
    for (const auto& child : root.Children())
        if (child->Name() == name) return child.get();
    for (const auto& child : root.Children())
        if (engine::GameObject* hit = FindChild(*child, name)) return hit;
    return nullptr;
}

void UGuiForm::OnInit(const std::any& userData) {
    UIFormLogic::OnInit(userData);
    m_originalDepth = m_depth;
}

void UGuiForm::OnOpen(const std::any& userData) {
    UIFormLogic::OnOpen(userData);
    SetAlpha(0.0f);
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
    StopAllRoutines();
    if (ignoreFade) {
        if (GameEntry::UI) GameEntry::UI->CloseUIForm(*this);
        return;
    }
    StartRoutine(FadeTo(0.0f, true));
}

void UGuiForm::OnDepthChanged(int uiGroupDepth, int depthInUIGroup) {
    const int oldDepth = m_depth;
    UIFormLogic::OnDepthChanged(uiGroupDepth, depthInUIGroup);
    m_depth += 10000 * uiGroupDepth + DepthFactor * depthInUIGroup - oldDepth + m_originalDepth;
}

engine::Routine UGuiForm::FadeTo(float target, bool closeAfter) {
    const float start = m_alpha;
    float elapsed = 0.0f;
    while (elapsed < FadeTime) {
        elapsed += GetEngine().GetTime().deltaTime;
        SetAlpha(start + (target - start) * std::min(elapsed / FadeTime, 1.0f));
        co_await engine::WaitForEndOfFrame{};
    }
    SetAlpha(target);
    if (closeAfter && GameEntry::UI) GameEntry::UI->CloseUIForm(*this);
}

}  // namespace KivSpace
