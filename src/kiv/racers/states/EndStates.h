// The race's outcome for one racer: heading for (or standing at) the finish, or lying on the
// ground after a throw or a lost race and getting back up at level 0.
#pragma once

#include "kiv/racers/PlayerFsm.h"

#include <cstdint>

namespace KivSpace {

class PlayerSuccess : public PlayerStateBase {
public:
    // Computer racers run on to the finish line; the player's racer stops being steered.
    void OnEnter(PlayerEntity* owner, Fsm& fsm) override;
};

class PlayerFail : public PlayerStateBase {
public:
    explicit PlayerFail(uint32_t groundLayerMask = 0) : _layerMask(groundLayerMask) {}

    uint32_t _layerMask;              // the "Ground" layer
    float _beAttrackInterval = 2.0f;  // seconds left lying

    void OnEnter(PlayerEntity* owner, Fsm& fsm) override;
    void OnUpdate(PlayerEntity* owner, Fsm& fsm, float dt) override;
    // Getting up: the experience is lost, a racer off the navigation mesh is put back at its
    // stage, and the body is animated again.
    void OnExit(PlayerEntity* owner, Fsm& fsm, bool isShutdown) override;
};

class MyPlayerFail : public PlayerFail {
public:
    using PlayerFail::PlayerFail;
    void OnUpdate(PlayerEntity* owner, Fsm& fsm, float dt) override;
};

class AIPlayerFail : public PlayerFail {
public:
    using PlayerFail::PlayerFail;
    void OnUpdate(PlayerEntity* owner, Fsm& fsm, float dt) override;
};

}  // namespace KivSpace
