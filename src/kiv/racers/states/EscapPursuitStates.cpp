/*
 * Both states run on a countdown taken from the racer's data on entry and fall back to idle when
 * it runs out. Fleeing steers straight away from the nearest higher-level racer and pursuit
 * straight toward its prey; pursuit also gives way to fleeing when a stronger racer comes near.
 * Entering either state reloads the protection time that the food search must count down before it
 * starts that state again.
 */
#include "kiv/racers/states/EscapPursuitStates.h"

#include "kiv/racers/PlayerManager.h"
#include "kiv/racers/states/RacerStateHelpers.h"

namespace KivSpace {

using namespace RacerStates;

namespace {
// Only the nearest racer within this radius counts while fleeing, whatever the escape distance.
constexpr float kEscapCheckRadius = 10.0f;
}  // namespace

void PlayerEscap::OnEnter(PlayerEntity* owner, Fsm& fsm) {
    owner->PlayAnim(fsm.CurrentStateKey, false);
    // Without data the countdown keeps its old value, 0 at first, so the first step already
    // returns to idle.
    if (!owner->Data) return;
    _eacapTime = owner->Data->EscapTime;
    owner->EscapProtectedTime = owner->Data->EscapProtectedTime;
}

void PlayerEscap::OnUpdate(PlayerEntity* owner, Fsm& fsm, float dt) {
    _eacapTime -= dt;
    if (_eacapTime > 0.0f) {
        const PlayerEntity* threat = PlayerManager::Instance()->GetNearPlayer(*owner, kEscapCheckRadius);
        // An equal level is no threat: level 3 beside level 3 ends the flight at once.
        if (threat && owner->PlayerLevel < threat->PlayerLevel) {
            owner->MoveDir = Position(*owner) - Position(*threat);
            owner->Move(dt, 1.0f);
            return;
        }
    }
    ChangeState(fsm, PlayerState::PlayerIdle);
}

void PlayerPursuit::OnEnter(PlayerEntity* owner, Fsm& fsm) {
    owner->PlayAnim(fsm.CurrentStateKey, false);
    if (!owner->Data) return;
    _pursuitInateval = owner->Data->PursuitTime;
    owner->PursuitProtectedTime = owner->Data->PursuitProtectedTime;
}

void PlayerPursuit::OnUpdate(PlayerEntity* owner, Fsm& fsm, float dt) {
    if (!owner->Data) return;
    const PlayerEntityData& data = *owner->Data;
    PlayerManager* players = PlayerManager::Instance();
    // An escape time of 0 switches fleeing off. The test comes before the countdown and the chase,
    // so danger wins over prey, and it does not look at EscapProtectedTime.
    if (data.EscapTime != 0.0f) {
        const PlayerEntity* threat = players->GetNearPlayer(*owner, data.EscapDistance);
        if (threat && owner->PlayerLevel < threat->PlayerLevel) {
            ChangeState(fsm, PlayerState::PlayerEscap);
            return;
        }
    }
    _pursuitInateval -= dt;
    if (_pursuitInateval <= 0.0f) {
        ChangeState(fsm, PlayerState::PlayerIdle);
        return;
    }
    // The prey is chosen anew every step; with none in range the controller keeps its last target.
    if (const PlayerEntity* prey = players->GetAttrackPlayer(*owner, data.PursuitDistance)) {
        owner->MoveDir = Position(*prey) - Position(*owner);
        owner->Move(dt, 1.0f);
    }
}

}  // namespace KivSpace
