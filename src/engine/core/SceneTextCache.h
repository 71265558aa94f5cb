// The trees of the last few scene texts read, so that a level played again (after a loss, or
// the next time it comes round) is built without reading its text once more. The text stays
// the source of truth: a tree is reused only for a text equal byte for byte to the one it was
// read from, so an edited file is always read afresh.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneTextCache {
public:
    // A level, the one preloaded after it and the launch scene; each kept tree is several times
    // its text in memory, so the count stays small.
    static constexpr std::size_t kKeptTrees = 3;

    // The tree of `text`: kept from an earlier read of the same text, or parsed now (and kept,
    // the oldest tree making room). Null, after logging "<fileName>: line L, column C: ..."
    // as any parse does, when the text is not JSON; nothing is kept then.
    std::shared_ptr<const nlohmann::json> Read(std::string_view text, std::string_view fileName);

    std::size_t KeptCount() const { return m_kept.size(); }
    void Clear() { m_kept.clear(); }

private:
    struct Kept {
        std::string text;
        std::shared_ptr<const nlohmann::json> tree;
    };
    std::vector<Kept> m_kept;  // the most recently used last
};

}  // namespace engine
