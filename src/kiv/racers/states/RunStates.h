// The player's running: every physics step on the ground it walks toward its steering direction.
#pragma once

#include "kiv/racers/PlayerFsm.h"

namespace KivSpace {

class PlayerRun : public PlayerStateBase {
public:
    void OnEnter(PlayerEntity* owner, Fsm& fsm) override;
};

class MyPlayerRun : public PlayerRun {
public:
    // Off the ground (or not allowed to run) it stands for a step and comes straight back.
    void OnUpdate(PlayerEntity* owner, Fsm& fsm, float dt) override;
};

}  // namespace KivSpace
