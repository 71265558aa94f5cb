#include "kiv/ui/SplashView.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "framework/localization/LocalizationService.h"
#include "kiv/game/GameEntry.h"
#include "kiv/services/AdComponent.h"
#include "kiv/ui/Forms.h"

#include <algorithm>
#include <cmath>

namespace KivSpace {

void SplashView::Awake() {
    instance = engine::Handle<SplashView>(this);
}

void SplashView::OnEnable() {
    UpdateProgress();
}

void SplashView::Read(const engine::Fields& fields) {
    fields.Get("simulate", simulate);
    fields.Get("simulateSpeed", simulateSpeed);
    fields.Get("maxSimuProgressValue", maxSimuProgressValue);
}

void SplashView::SetRealProgress(float value) {
    RealProgressValue = std::clamp(RealProgressValue + value, 0.0f, 1.0f);
    UpdateProgress();
}

void SplashView::AddSimuProgress(float value) {
    SimuProgressValue = std::clamp(SimuProgressValue + value, 0.0f, maxSimuProgressValue);
    UpdateProgress();
}

void SplashView::UpdateProgress() {
    progressValueToShow = std::max(SimuProgressValue, RealProgressValue);
    engine::GameObject* progress = UGuiForm::FindChild(GetGameObject(), "progress");
    if (progressValueToShow <= 0.0f) {
        m_progressShown = false;
        if (progress) progress->SetActive(false);
        return;
    }
    m_progressShown = true;
    if (progress && !progress->ActiveSelf()) progress->SetActive(true);
    const int percent = static_cast<int>(std::floor(progressValueToShow * 100.0f));
    engine::GameObject* tip = UGuiForm::FindChild(GetGameObject(), "progressTip");
    if (GameEntry::Localization && GameEntry::Localization->HasRawString("Loading.progress")) {
        m_progressTip = framework::LocalizationService::FormatString(
            GameEntry::Localization->GetString("Loading.progress"), {std::to_string(percent)});
        SetLabelText(tip, m_progressTip);
    }
}

void SplashView::Update(float dt) {
    m_barFill += (progressValueToShow - m_barFill) * 0.5f;
    if (simulate) AddSimuProgress(simulateSpeed * dt);
}

void SplashView::DestroySelf() {
    simulate = false;
    GetEngine().Destroy(GetGameObject());
}

void SplashView::DestroySelfByAnim() {
    StartRoutine(DismissAnim());
}

engine::Routine SplashView::DismissAnim() {
    co_await engine::WaitForSeconds{0.6f};
    const float start = m_mainAlpha;
    float elapsed = 0.0f;
    while (elapsed < 0.1f) {
        elapsed += GetEngine().GetTime().deltaTime;
        m_mainAlpha = start + (0.5f - start) * std::min(elapsed / 0.1f, 1.0f);
        co_await engine::WaitForEndOfFrame{};
    }
    m_mainAlpha = 0.5f;
    // The ad service starts as the splash goes; the object is gone by the next frame.
    DestroySelf();
    if (AdComponent* ad = GameEntry::AD) {
        ad->Init();
        ad->ShowSplash({}, "");
        ad->ShowBanner(ADBannerPlace::Bottom, {}, "");
    }
}

}  // namespace KivSpace
