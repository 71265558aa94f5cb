/*
 * Shows a full-screen message when loading fails and runs the caller's retry on a tap. Report logs
 * the message and passes it to the singleton's Show, which builds the UI objects on the first
 * failure and reuses them afterwards. Retry hides the panel and hands control to the caller's
 * function, which may end in Report again.
 */
#include "kiv/game/LoadFailure.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace KivSpace {

namespace {
const engine::Logger s_log{"Load"};
// Above every form and the splash.
constexpr int kSortingOrder = 32000;
// Characters per line at the panel's font size on the reference width; labels do not wrap.
constexpr size_t kLineLength = 36;

// Greedy wrap at spaces; a longer word (an asset path) is cut where the line is full.
std::string Wrapped(std::string_view text) {
    std::string out;
    size_t line = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\n') {
            out += '\n';
            line = 0;
            ++i;
            continue;
        }
        size_t end = text.find_first_of(" \n", i);
        if (end == std::string_view::npos) end = text.size();
        std::string_view word = text.substr(i, end - i);
        while (!word.empty()) {
            // A word moves to a new line when it and its leading space do not fit: with 30 of 36
            // used, a 5-letter word ends exactly at 36 and stays, a 6-letter one moves.
            if (line > 0 && line + 1 + word.size() > kLineLength) {
                out += '\n';
                line = 0;
            }
            if (line > 0) {
                out += ' ';
                ++line;
            }
            // Cuts only at the start of a line, since the check above has moved any word that did
            // not fit: 80 characters come out as 36, 36 and 8.
            const size_t take = std::min(word.size(), kLineLength - line);
            out.append(word.substr(0, take));
            line += take;
            word.remove_prefix(take);
            if (!word.empty()) {
                out += '\n';
                line = 0;
            }
        }
        // Only a space is consumed here; a newline is left for the branch at the top, which resets
        // the count. Repeated spaces give empty words and so collapse.
        i = end < text.size() && text[end] == ' ' ? end + 1 : end;
    }
    return out;
}
}  // namespace

// HasInstance comes first because Instance() could create the panel just to answer the question.
bool LoadFailed() {
    return LoadFailurePanel::HasInstance() && LoadFailurePanel::Instance()->Failures() > 0;
}

void LoadFailurePanel::Report(std::string_view message, std::function<void()> retry) {
    // Logged first, since Instance() is null without an engine and nothing is shown then.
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
    // The shade carries the button, so it is the raycast target and the text over it is not.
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
        m_label->SetText(Wrapped(m_message) +
                         (m_retry ? "\n\nTap to try again." : "\n\nThe game can not go on."));
    GetGameObject().SetActive(true);
}

void LoadFailurePanel::Retry() {
    if (!m_retry) return;
    m_shown = false;
    GetGameObject().SetActive(false);
    // Moved out first: the retry may report a new failure, which sets a new one.
    auto retry = std::move(m_retry);
    // A moved-from std::function is in an unspecified state, so it is emptied explicitly; the
    // checks in Show and Retry rely on that.
    m_retry = nullptr;
    retry();
}

}  // namespace KivSpace
