#include "kiv/game/LoadFailure.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

namespace KivSpace {

namespace {
const engine::Logger s_log{"Load"};
// Above every form and the splash.
constexpr int kSortingOrder = 32000;
}  // namespace

bool LoadFailed() {
    return LoadFailurePanel::HasInstance() && LoadFailurePanel::Instance()->Failures() > 0;
}

void LoadFailurePanel::Report(std::string_view message, std::function<void()> retry) {
    s_log.Error("{}", message);
    if (LoadFailurePanel* panel = Instance()) panel->Show(message, std::move(retry));
}

void LoadFailurePanel::Build() {
    m_built = true;
    engine::GameObject& self = GetGameObject();
    auto* canvas = self.AddComponent<engine::Canvas>();
    canvas->SetSortingOrder(kSortingOrder);
    canvas->SetOverrideSorting(true);
    auto* scaler = self.AddComponent<engine::CanvasScaler>();
    scaler->SetUIScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({1080.0f, 1920.0f});
    scaler->SetMatchWidthOrHeight(0.5f);
    self.AddComponent<engine::RectTransform>()->Stretch();
    self.AddComponent<engine::GraphicRaycaster>();

    engine::Engine& engine = *framework::GameEntry::Base;
    engine::GameObject& back = engine.CreateObject("Shade", &self);
    back.AddComponent<engine::RectTransform>()->Stretch();
    auto* shade = back.AddComponent<engine::Image>();
    shade->SetColour({0.08f, 0.08f, 0.1f, 0.92f});
    shade->SetRaycastTarget(true);
    auto* button = back.AddComponent<engine::Button>();
    button->OnClick.AddListener([this] { Retry(); });

    engine::GameObject& text = engine.CreateObject("Message", &back);
    auto* rect = text.AddComponent<engine::RectTransform>();
    rect->Stretch();
    rect->SetOffsetMin({60.0f, 60.0f});
    rect->SetOffsetMax({-60.0f, -60.0f});
    m_label = text.AddComponent<engine::Label>();
    m_label->SetFontSize(44.0f);
    m_label->SetColour({1.0f, 0.85f, 0.8f, 1.0f});
    m_label->SetAlignment(engine::UIHAlign::Center, engine::UIVAlign::Middle);
    m_label->SetRaycastTarget(false);
}

void LoadFailurePanel::Show(std::string_view message, std::function<void()> retry) {
    if (!framework::GameEntry::Base) return;
    if (!m_built) Build();
    ++m_failures;
    m_message.assign(message);
    m_retry = std::move(retry);
    m_shown = true;
    if (m_label)
        m_label->SetText(m_message + (m_retry ? "\n\nTap to try again." : "\n\nThe game can not go on."));
    GetGameObject().SetActive(true);
}

void LoadFailurePanel::Retry() {
    if (!m_retry) return;
    m_shown = false;
    GetGameObject().SetActive(false);
    // Moved out first: the retry may report a new failure, which sets a new one.
    auto retry = std::move(m_retry);
    m_retry = nullptr;
    retry();
}

}  // namespace KivSpace
