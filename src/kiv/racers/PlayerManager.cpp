/*
 * Keeps handles to the racers of a level game in the order they were added and answers questions
 * about them by walking that list. Each walk resolves the handles afresh and skips those whose
 * racer no longer exists.
 */
#include "kiv/racers/PlayerManager.h"

#include "kiv/racers/PlayerEntity.h"

#include <algorithm>

namespace KivSpace {

// Duplicates are not filtered: a racer added twice is listed twice.
void PlayerManager::AddPlayer(PlayerEntity& player) {
    _playerEntitys.emplace_back(&player);
}

void PlayerManager::RemovePlayer(PlayerEntity& player) {
    auto it = std::find_if(_playerEntitys.begin(), _playerEntitys.end(),
                           [&](const auto& h) { return h.Is(&player); });
    // Takes out only the first match and keeps the order of the rest; an unknown racer changes
    // nothing.
    if (it != _playerEntitys.end()) _playerEntitys.erase(it);
}

PlayerEntity* PlayerManager::GetNearPlayer(const PlayerEntity& player, float distance) const {
    float best = distance;
    PlayerEntity* answer = nullptr;
    const engine::Vec3 at = player.GetTransform().Position();
    for (const auto& h : _playerEntitys) {
        PlayerEntity* q = h.Get();
        if (!q || q == &player) continue;
        const float d = glm::distance(q->GetTransform().Position(), at);
        // Strictly less: a racer exactly at the distance limit is not found, and of two equally
        // near the earlier one wins.
        if (d < best) {
            best = d;
            answer = q;
        }
    }
    return answer;
}

PlayerEntity* PlayerManager::GetAttrackPlayer(const PlayerEntity& player, float distance) const {
    float best = distance;
    PlayerEntity* answer = nullptr;
    const engine::Vec3 at = player.GetTransform().Position();
    for (const auto& h : _playerEntitys) {
        PlayerEntity* q = h.Get();
        // Only racers of a strictly lower level qualify: level 3 may pick a 2 but not another 3.
        if (!q || q == &player || q->PlayerLevel >= player.PlayerLevel) continue;
        const float d = glm::distance(q->GetTransform().Position(), at);
        if (d < best) {
            best = d;
            answer = q;
        }
    }
    return answer;
}

// True also for a shared top level and for an empty list, since only a higher level refutes it.
bool PlayerManager::IsMaxLevel(int level) const {
    return std::none_of(_playerEntitys.begin(), _playerEntitys.end(), [&](const auto& h) {
        const PlayerEntity* q = h.Get();
        return q && q->PlayerLevel > level;
    });
}

void PlayerManager::OverGame(PlayerEntity& player) {
    for (size_t i = 0; i < _playerEntitys.size(); ++i)
        if (PlayerEntity* q = _playerEntitys[i].Get(); q && q != &player)
            q->ChangeState(PlayerState::PlayerFail);
}

void PlayerManager::ClearAllCached() {
    SingletonMono::ClearAllCached();
    _playerEntitys.clear();
    Winner.Reset();
}

}  // namespace KivSpace
