// A computer racer running away from a stronger racer nearby, or after a weaker one.
#pragma once

#include "kiv/racers/PlayerFsm.h"

namespace KivSpace {

class PlayerEscap : public PlayerStateBase {
public:
    float _eacapTime = 0.0f;  // seconds left

    void OnEnter(PlayerEntity* owner, Fsm& fsm) override;
    void OnUpdate(PlayerEntity* owner, Fsm& fsm, float dt) override;
};

class PlayerPursuit : public PlayerStateBase {
public:
    float _pursuitInateval = 0.0f;  // seconds left

    void OnEnter(PlayerEntity* owner, Fsm& fsm) override;
    void OnUpdate(PlayerEntity* owner, Fsm& fsm, float dt) override;
};

}  // namespace KivSpace
