/*
 * Entry refreshes the move speed that idle left at zero; each step then moves the racer only while
 * its controller exists and is grounded and MouseDown holds, else it changes to idle.
 */
#include "kiv/racers/states/RunStates.h"

#include "kiv/racers/states/RacerStateHelpers.h"

namespace KivSpace {

using namespace RacerStates;

void PlayerRun::OnEnter(PlayerEntity* owner, Fsm& fsm) {
    owner->PlayAnim(fsm.CurrentStateKey, false);
    owner->RefreshPlayerMoveSpeed();
}

void MyPlayerRun::OnUpdate(PlayerEntity* owner, Fsm& fsm, float dt) {
    const engine::CharacterMovement* agent = Agent(*owner);
    if (agent && agent->IsGrounded() && owner->MouseDown) {
        owner->Move(dt, 1.0f);
    } else {
        ChangeState(fsm, PlayerState::PlayerIdle);
    }
}

}  // namespace KivSpace
