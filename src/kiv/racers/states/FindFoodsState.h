// A computer racer's decision making between fights: grow, go to the checkpoint once strong
// enough, flee from a stronger racer, chase a weaker one, run to a food of its colour, and roam
// when there is none.
#pragma once

#include "engine/core/Math.h"
#include "kiv/racers/PlayerFsm.h"

#include <memory>

namespace KivSpace {

class FoodsLogic;

class PlayerFindFoods : public PlayerStateBase {
public:
    // The spot it runs to. Weak: a public spot goes away when another racer takes it, and a
    // spot that is gone counts as none.
    std::weak_ptr<FoodsLogic> foodsLogic;
    engine::Vec3 TargetPos{0.0f};       // the roaming target
    float _randowmMoveInterval = 3.0f;  // seconds of roaming left
    bool _pursuit = false;              // this visit may start a pursuit
    int GetFoodsCount = 0;              // new foods picked in this visit
    float _autoAddTime = 1.0f;          // seconds to the next point of automatic growth; kept across visits

    void OnEnter(PlayerEntity* owner, Fsm& fsm) override;
    void OnUpdate(PlayerEntity* owner, Fsm& fsm, float dt) override;
};

// Keyboard test variant, registered by no machine of the game: the arrow keys steer the racer.
class EditorAIPlayerFindFoods : public PlayerStateBase {
public:
    void OnEnter(PlayerEntity* owner, Fsm& fsm) override;
    void OnUpdate(PlayerEntity* owner, Fsm& fsm, float dt) override;
};

}  // namespace KivSpace
