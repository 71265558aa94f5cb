/*
 * Looks a text up by comparing it with the kept ones, and parses it only on a miss.
 */
#include "engine/core/SceneTextCache.h"

#include "engine/core/Prefab.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace engine {

std::shared_ptr<const nlohmann::json> SceneTextCache::Read(std::string_view text, std::string_view fileName) {
    for (auto it = m_kept.begin(); it != m_kept.end(); ++it) {
        if (it->text != text) continue;
        // Taken before the rotate, which leaves another entry at `it` unless it was already last.
        std::shared_ptr<const nlohmann::json> tree = it->tree;
        std::rotate(it, it + 1, m_kept.end());
        return tree;
    }
    auto tree = std::make_shared<nlohmann::json>();
    if (!ObjectReader::ParseJson(text, fileName, *tree)) return nullptr;
    // Reached only after a successful parse; a caller still holding the dropped tree keeps it
    // alive.
    if (m_kept.size() >= kKeptTrees) m_kept.erase(m_kept.begin());
    m_kept.push_back(Kept{std::string(text), tree});
    return tree;
}

}  // namespace engine
