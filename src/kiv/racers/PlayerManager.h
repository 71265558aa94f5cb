// The racers of the current level game, in order of show: nearest-racer questions, the leader
// question of the food choice, and the end of the other racers' run at the finish.
#pragma once

#include "engine/core/Handle.h"
#include "kiv/game/SingletonMono.h"

#include <vector>

namespace KivSpace {

class PlayerEntity;

class PlayerManager : public SingletonMono<PlayerManager> {
public:
    PlayerManager() { SetTickMask(kTickNone); }

    // Hidden racers stay until ClearAllCached; look-ups skip those that no longer exist.
    std::vector<engine::Handle<PlayerEntity>> _playerEntitys;
    // The racer that crossed the finish line first in this level game (for reports).
    engine::Handle<PlayerEntity> Winner;

    void AddPlayer(PlayerEntity& player);
    void RemovePlayer(PlayerEntity& player);
    PlayerEntity* GetNearPlayer(const PlayerEntity& player, float distance) const;
    PlayerEntity* GetAttrackPlayer(const PlayerEntity& player, float distance) const;
    bool IsMaxLevel(int level) const;
    virtual void OverGame(PlayerEntity& player);
    void ClearAllCached() override;
};

}  // namespace KivSpace
