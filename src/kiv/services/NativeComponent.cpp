#include "kiv/services/NativeComponent.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

namespace KivSpace {

namespace {
const engine::Logger s_log{"Native"};
}

void NativeComponent::Vibrate(const std::vector<long>& pattern, int repeat) {
    nlohmann::json p = pattern;
    Record("vibrate", p.dump() + (repeat >= 0 ? " repeat " + std::to_string(repeat) : ""));
}

void NativeComponent::Vibrate(long patter, int repeat) {
    Record("vibrate", std::to_string(patter) + (repeat >= 0 ? " repeat " + std::to_string(repeat) : ""));
}

void NativeComponent::ShowToast(const std::string& text) {
    Record("toast", text);
}

void NativeComponent::Record(const std::string& kind, const std::string& detail) {
    ++m_requests;
    s_log.Debug("{} {}", kind, detail);
    if (m_logFile.empty()) return;
    if (!m_log.is_open()) m_log.open(m_logFile, std::ios::app);
    if (m_log) m_log << nlohmann::json{{"device", kind}, {"detail", detail}}.dump() << '\n';
}

}  // namespace KivSpace
