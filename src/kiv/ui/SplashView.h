// The launch splash: a loading bar that covers the launch until the first level scene is in,
// then fades and goes, starting the ad service on its way out.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace KivSpace {

class SplashView : public engine::Component {
public:
    SplashView() { SetTickMask(kTickUpdate); }

    static SplashView* Instance() { return instance.Get(); }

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
    void ShowHealth(bool show) { m_healthAlpha = show ? 1.0f : 0.0f; }
    void DestroySelf();
    void DestroySelfByAnim();
    engine::Routine DismissAnim();

    float BarFill() const { return m_barFill; }
    float MainAlpha() const { return m_mainAlpha; }
    bool ProgressShown() const { return m_progressShown; }
    const std::string& ProgressTip() const { return m_progressTip; }

private:
    void UpdateProgress();

    static inline engine::Handle<SplashView> instance;
    float m_barFill = 0.0f;
    float m_mainAlpha = 1.0f;
    float m_healthAlpha = 1.0f;
    bool m_progressShown = false;
    std::string m_progressTip;
};

}  // namespace KivSpace
