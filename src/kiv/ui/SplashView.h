// The launch splash: a loading bar that covers the launch until the first level scene is in,
// then fades and goes, starting the ad service on its way out.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class CanvasGroup;
class Image;
}  // namespace engine

namespace KivSpace {

// Image and CanvasGroup are only declared above, so code that reaches through the handles below
// must include their full headers.
class SplashView : public engine::Component {
public:
    // Update is the one per-frame hook this class overrides, so the mask asks for that tick alone.
    SplashView() { SetTickMask(kTickUpdate); }

    static SplashView* Instance() { return instance.Get(); }

    // StartSimulate and PauseSimulate flip just this flag; neither resets SimuProgressValue nor
    // changes simulateSpeed.
    bool simulate = false;
    float simulateSpeed = 0.1f;
    float maxSimuProgressValue = 0.9f;
    float SimuProgressValue = 0.0f;
    float RealProgressValue = 0.0f;
    float progressValueToShow = 0.0f;

    void Awake() override;
    void OnEnable() override;
    void Update(float dt) override;
    void Read(const engine::Fields& fields) override;

    void SetRealProgress(float value);
    void AddSimuProgress(float value);
    void StartSimulate() { simulate = true; }
    void PauseSimulate() { simulate = false; }
    void ShowHealth(bool show);
    void DestroySelf();
    void DestroySelfByAnim();
    engine::Routine DismissAnim();

    float BarFill() const { return m_barFill; }
    float MainAlpha() const;
    bool ProgressShown() const { return m_progressShown; }
    // The reference points into the component, so copy the text if it must outlive the splash,
    // which can destroy itself.
    const std::string& ProgressTip() const { return m_progressTip; }

private:
    void UpdateProgress();
    void SetMainAlpha(float alpha);

    // Shared by the whole class and defined here thanks to inline. It is a handle, not an owning
    // pointer, so callers of Instance() should be ready for null.
    static inline engine::Handle<SplashView> instance;
    engine::Handle<engine::CanvasGroup> mainGroup;
    engine::Handle<engine::CanvasGroup> health;
    engine::Handle<engine::GameObject> progress;
    engine::Handle<engine::Image> progressBar;
    engine::Handle<engine::GameObject> progressTip;
    float m_barFill = 0.0f;
    float m_healthAlpha = 1.0f;
    bool m_progressShown = false;
    std::string m_progressTip;
};

}  // namespace KivSpace
