#include "kiv/services/AdComponent.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace KivSpace {

namespace {
const engine::Logger s_log{"AD"};
}

void AdComponent::Init() {
    m_initialized = true;
    Record("init", "desktop ad backend", "");
}

void AdComponent::ShowSplash(ADResultCallbacks callbacks, const std::string& tag) {
    Record("splash", "", tag);
    if (callbacks.onSuccess) callbacks.onSuccess();
}

void AdComponent::ShowBanner(ADBannerPlace place, ADResultCallbacks callbacks, const std::string& tag) {
    Record("banner", place == ADBannerPlace::Top ? "Top" : "Bottom", tag);
    if (callbacks.onSuccess) callbacks.onSuccess();
}

void AdComponent::ShowInterstitial(ADResultCallbacks callbacks, const std::string& tag) {
    Record("interstitial", "", tag);
    if (callbacks.onSuccess) callbacks.onSuccess();
}

void AdComponent::Record(const std::string& kind, const std::string& detail, const std::string& tag) {
    ++m_requests;
    s_log.Info("{} requested{}{}", kind, detail.empty() ? "" : " (" + detail + ")",
               tag.empty() ? "" : " tag " + tag);
    if (m_logFile.empty()) return;
    std::ofstream out(m_logFile, std::ios::app);
    if (!out) return;
    out << nlohmann::json{{"ad", kind}, {"detail", detail}, {"tag", tag}}.dump() << '\n';
}

}  // namespace KivSpace
