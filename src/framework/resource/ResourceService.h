// Resource service: maps the game's asset paths ("Assets/GameMain/<rest>") onto files under a list of
// root folders, searched in the order they were added, and loads them.
//
// Asset names come from data (tables, configs), so a path that is absolute, does not start with
// "Assets/GameMain/" or has a ".." component is refused: nothing from data can reach outside the roots.
//
// LoadAsset is asynchronous: the request is queued and completed by a later Update(), never inside
// LoadAsset itself, higher priority first and first come first served among equal priorities.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace framework {

struct LoadAssetCallbacks {
    // `seconds`: from the request to its completion, for load statistics only.
    std::function<void(const std::string& assetPath, const std::string& bytes, float seconds)> onSuccess;
    std::function<void(const std::string& assetPath, const std::string& errorMessage)> onFailure;
};

class ResourceService {
public:
    static constexpr std::string_view kAssetPrefix = "Assets/GameMain/";

    void AddRoot(std::filesystem::path root);
    const std::vector<std::filesystem::path>& Roots() const { return m_roots; }

    // Requests completed per Update(); 0 (the default) completes every request queued before it began.
    void SetMaxLoadsPerUpdate(int count) { m_maxLoadsPerUpdate = count; }
    int PendingCount() const { return static_cast<int>(m_queue.size()); }

    // True when `assetPath` may be resolved; otherwise `why` says what is wrong with it.
    static bool IsValidAssetPath(std::string_view assetPath, std::string* why = nullptr);

    // The file behind `assetPath` under the first root that has it; empty if none does or the path
    // is refused.
    std::filesystem::path Resolve(std::string_view assetPath) const;

    // Reads at once; for tools and tests. Returns false with `error` set (and logs nothing).
    bool ReadNow(std::string_view assetPath, std::string& out, std::string& error) const;

    void LoadAsset(std::string assetPath, int priority, LoadAssetCallbacks callbacks);

    void Update();

private:
    struct Request {
        std::string assetPath;
        LoadAssetCallbacks callbacks;
        double queuedAt = 0.0;
    };

    std::vector<std::filesystem::path> m_roots;
    // std::multimap keeps equal keys in insertion order, which gives FIFO among equal priorities.
    std::multimap<int, Request, std::greater<int>> m_queue;
    int m_maxLoadsPerUpdate = 0;
};

}  // namespace framework
