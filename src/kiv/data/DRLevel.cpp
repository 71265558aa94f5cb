/*
 * Answers slot lookups on a level row by key (1 to 4) or by index (0 to 3). Both go through pair
 * arrays copied from the row's fields, so BuildLookups must run after the fields are filled;
 * before that, lookups see zeros.
 */
#include "kiv/data/DRLevel.h"

#include "engine/core/Log.h"

namespace KivSpace {

namespace {

const engine::Logger s_log{"DRLevel"};

int ByKey(const std::array<std::pair<int, int>, 4>& pairs, int id, const char* what) {
    for (const auto& [key, value] : pairs)
        if (key == id) return value;
    // For players, 0 is also a legal empty slot, so only the log tells a bad id from one.
    s_log.Error("{} with invalid id '{}'.", what, id);
    return 0;
}

int ByIndex(const std::array<std::pair<int, int>, 4>& pairs, int index, const char* what) {
    if (index < 0 || index >= static_cast<int>(pairs.size())) {
        s_log.Error("{} with invalid index '{}'.", what, index);
        return 0;
    }
    return pairs[static_cast<size_t>(index)].second;
}

}  // namespace

// Key k sits at index k - 1, so GetPlayer(2) and GetPlayerAt(1) both give m_Player2.
void DRLevel::BuildLookups() {
    m_players = {{{1, m_Player1}, {2, m_Player2}, {3, m_Player3}, {4, m_Player4}}};
    m_renders = {{{1, m_Render1}, {2, m_Render2}, {3, m_Render3}, {4, m_Render4}}};
}

int DRLevel::GetPlayer(int id) const {
    return ByKey(m_players, id, "GetPlayer");
}
int DRLevel::GetPlayerAt(int index) const {
    return ByIndex(m_players, index, "GetPlayerAt");
}
int DRLevel::GetRender(int id) const {
    return ByKey(m_renders, id, "GetRender");
}
int DRLevel::GetRenderAt(int index) const {
    return ByIndex(m_renders, index, "GetRenderAt");
}

}  // namespace KivSpace
