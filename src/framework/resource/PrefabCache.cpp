/*
 * Turns asset text into parsed prefabs and owns them by path, reporting each finished request
 * through the callback given at construction.
 */
#include "framework/resource/PrefabCache.h"

#include "engine/core/Prefab.h"
#include "framework/resource/ResourceService.h"

namespace framework {

PrefabCache::PrefabCache(ResourceService& resources, Done done)
    : m_resources(resources), m_done(std::move(done)) {}

// Loads still queued in the resource service must not call back into a cache that is gone.
PrefabCache::~PrefabCache() {
    *m_alive = false;
}

const engine::Prefab* PrefabCache::Find(const std::string& assetPath) const {
    auto it = m_prefabs.find(assetPath);
    return it == m_prefabs.end() ? nullptr : it->second.get();
}

void PrefabCache::Request(const std::string& assetPath, int priority) {
    // Only requests still on their way are checked, not finished ones: asking again for a cached
    // path reads it again, and the new prefab replaces and frees the old one.
    if (!m_inFlight.insert(assetPath).second) return;
    LoadAssetCallbacks callbacks;
    std::weak_ptr<bool> alive = m_alive;
    callbacks.onSuccess = [this, alive](const std::string& path, const std::string& text, float) {
        // The cache holds the only strong reference to the flag, so its destruction expires this
        // one before any member is touched.
        if (alive.expired()) return;
        // Erased before m_done runs, so the owner may request the same path again from inside the
        // callback.
        m_inFlight.erase(path);
        const size_t slash = path.find_last_of('/');
        auto prefab = engine::Prefab::Parse(text, slash == std::string::npos ? path : path.substr(slash + 1));
        if (!prefab) {
            m_done(path, nullptr, "Asset '" + path + "' could not be read.");
            return;
        }
        const engine::Prefab* cached = (m_prefabs[path] = std::move(prefab)).get();
        m_done(path, cached, {});
    };
    callbacks.onFailure = [this, alive](const std::string& path, const std::string& error) {
        if (alive.expired()) return;
        m_inFlight.erase(path);
        m_done(path, nullptr, error);
    };
    m_resources.LoadAsset(assetPath, priority, std::move(callbacks));
}

void PrefabCache::Clear() {
    m_prefabs.clear();
}

}  // namespace framework
