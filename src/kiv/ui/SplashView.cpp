/*
 * Drives the splash screen's progress display and its dismissal. Real and simulated progress add
 * up separately, and the larger one is shown: UpdateProgress sets the target and the tip, while
 * Update moves the bar towards that target frame by frame. DestroySelfByAnim fades the view out,
 * then destroys it and starts the ads.
 */
#include "kiv/ui/SplashView.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "framework/localization/LocalizationService.h"
#include "kiv/game/GameEntry.h"
#include "kiv/services/AdComponent.h"
#include "kiv/ui/Fade.h"
#include "kiv/ui/Forms.h"

#include <algorithm>
#include <cmath>

namespace KivSpace {

// Finds the parts by name under this object. The methods below check each handle before use, so a
// splash lacking some of them still runs.
void SplashView::Awake() {
    instance = engine::Handle<SplashView>(this);
    engine::GameObject& self = GetGameObject();
    mainGroup = engine::Handle<engine::CanvasGroup>(self.GetComponent<engine::CanvasGroup>());
    if (engine::GameObject* o = UGuiForm::FindChild(self, "splash_health"))
        health = engine::Handle<engine::CanvasGroup>(o->GetComponent<engine::CanvasGroup>());
    progress = engine::Handle<engine::GameObject>(UGuiForm::FindChild(self, "progress"));
    if (engine::GameObject* o = UGuiForm::FindChild(self, "progressBar"))
        progressBar = engine::Handle<engine::Image>(o->GetComponent<engine::Image>());
    progressTip = engine::Handle<engine::GameObject>(UGuiForm::FindChild(self, "progressTip"));
}

float SplashView::MainAlpha() const {
    // Without a canvas group the view counts as fully opaque.
    return mainGroup ? mainGroup->Alpha() : 1.0f;
}

void SplashView::SetMainAlpha(float alpha) {
    if (engine::CanvasGroup* group = mainGroup.Get()) group->SetAlpha(alpha);
}

void SplashView::ShowHealth(bool show) {
    // The value is remembered even when there is no health group to show it.
    m_healthAlpha = show ? 1.0f : 0.0f;
    if (engine::CanvasGroup* group = health.Get()) group->SetAlpha(m_healthAlpha);
}

void SplashView::OnEnable() {
    UpdateProgress();
}

void SplashView::Read(const engine::Fields& fields) {
    fields.Get("simulate", simulate);
    fields.Get("simulateSpeed", simulateSpeed);
    fields.Get("maxSimuProgressValue", maxSimuProgressValue);
}

// Adds to the real progress and doesn't replace it: calls with 0.3 and 0.3 give 0.6. The sum stays
// within 0 to 1.
void SplashView::SetRealProgress(float value) {
    RealProgressValue = std::clamp(RealProgressValue + value, 0.0f, 1.0f);
    UpdateProgress();
}

void SplashView::AddSimuProgress(float value) {
    // The cap holds the simulation at maxSimuProgressValue; beyond that, only real progress moves
    // the display.
    SimuProgressValue = std::clamp(SimuProgressValue + value, 0.0f, maxSimuProgressValue);
    UpdateProgress();
}

void SplashView::UpdateProgress() {
    // With 0.4 simulated and 0.3 real, 0.4 is shown, so real progress becomes visible only once it
    // overtakes the simulation.
    progressValueToShow = std::max(SimuProgressValue, RealProgressValue);
    if (progressValueToShow <= 0.0f) {
        m_progressShown = false;
        if (progress) progress->SetActive(false);
        return;
    }
    m_progressShown = true;
    if (progress && !progress->ActiveSelf()) progress->SetActive(true);
    // Rounded down, so 0.456 shows as 45 and 100 appears only when the value reaches 1.
    const int percent = static_cast<int>(std::floor(progressValueToShow * 100.0f));
    engine::GameObject* tip = progressTip.Get();
    // Without the localized text the tip keeps what it showed before.
    if (GameEntry::Localization && GameEntry::Localization->HasRawString("Loading.progress")) {
        m_progressTip = framework::LocalizationService::FormatString(
            GameEntry::Localization->GetString("Loading.progress"), {std::to_string(percent)});
        SetLabelText(tip, m_progressTip);
    }
}

void SplashView::Update(float dt) {
    // Closes half of the remaining gap each frame, whatever dt is: with a target of 0.8 the fill
    // goes 0, 0.4, 0.6, 0.7. Progress simulated below reaches the bar in the next frame.
    m_barFill += (progressValueToShow - m_barFill) * 0.5f;
    if (engine::Image* bar = progressBar.Get()) bar->SetFillAmount(m_barFill);
    if (simulate) AddSimuProgress(simulateSpeed * dt);
}

void SplashView::DestroySelf() {
    // Stops the simulation first, so an update before the object is gone adds no more progress.
    simulate = false;
    GetEngine().Destroy(GetGameObject());
}

void SplashView::DestroySelfByAnim() {
    StartRoutine(DismissAnim());
}

engine::Routine SplashView::DismissAnim() {
    return FadeAlpha(
        GetEngine(), [this] { return MainAlpha(); }, [this](float a) { SetMainAlpha(a); }, 0.5f, 0.1f,
        [this] {
            // The ad service starts as the splash goes; the object is gone by the next frame.
            DestroySelf();
            // From here on only the global ad service is used and no member of the destroyed view.
            // Init comes before the two show calls.
            if (AdComponent* ad = GameEntry::AD) {
                ad->Init();
                ad->ShowSplash({}, "");
                ad->ShowBanner(ADBannerPlace::Bottom, {}, "");
            }
        },
        0.6f);
}

}  // namespace KivSpace
