// The ad facade (GameEntry::AD). On the desktop there is no ad network: every request is
// logged and appended, one JSON line each, to "ads.jsonl" in the user data directory, so a
// run can be checked for the ads it would have shown.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace KivSpace {

enum class ADBannerPlace : int32_t { Bottom = 1, Top = 2 };

struct ADResultCallbacks {
    std::function<void()> onSuccess;
    std::function<void()> onFailure;
};

class AdComponent {
public:
    explicit AdComponent(std::filesystem::path logFile) : m_logFile(std::move(logFile)) {}

    void Init();
    bool Initialized() const { return m_initialized; }
    void ShowSplash(ADResultCallbacks callbacks, const std::string& tag);
    void ShowBanner(ADBannerPlace place, ADResultCallbacks callbacks, const std::string& tag);
    void ShowInterstitial(ADResultCallbacks callbacks, const std::string& tag);
    int RequestCount() const { return m_requests; }

private:
    void Record(const std::string& kind, const std::string& detail, const std::string& tag);

    std::filesystem::path m_logFile;
    bool m_initialized = false;
    int m_requests = 0;
};

}  // namespace KivSpace
