// Object-tree assets (entities, forms) read once through the resource service and kept parsed.
// A request for an asset already on its way is not sent again; the owner hears of each asset
// once, on a later update, with the prefab or the reason it could not be had.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace engine {
class Prefab;
}

namespace framework {

class ResourceService;

class PrefabCache {
public:
    // `prefab` is null on failure, and `error` then says why.
    using Done = std::function<void(const std::string& assetPath, const engine::Prefab* prefab,
                                    const std::string& error)>;

    PrefabCache(ResourceService& resources, Done done);
    ~PrefabCache();
    PrefabCache(const PrefabCache&) = delete;
    PrefabCache& operator=(const PrefabCache&) = delete;

    const engine::Prefab* Find(const std::string& assetPath) const;
    void Request(const std::string& assetPath, int priority);
    void Clear();

private:
    ResourceService& m_resources;
    Done m_done;
    std::unordered_map<std::string, std::unique_ptr<engine::Prefab>> m_prefabs;
    std::unordered_set<std::string> m_inFlight;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace framework
