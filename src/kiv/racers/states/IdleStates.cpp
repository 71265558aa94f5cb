/*
 * The shared base makes the racer stand: entry makes its own position the move target, and each
 * step zeroes the walk speed and stops the controller. The variants run the base first and then
 * test what lets them leave: MouseDown, a started level, or a keyboard axis.
 */
#include "kiv/racers/states/IdleStates.h"

#include "engine/core/Engine.h"
#include "kiv/game/Game.h"
#include "kiv/racers/states/RacerStateHelpers.h"

namespace KivSpace {

using namespace RacerStates;

void PlayerIdle::OnEnter(PlayerEntity* owner, Fsm& fsm) {
    owner->PlayAnim(fsm.CurrentStateKey, false);
    owner->Move(Position(*owner));
    owner->RefreshPlayerMoveSpeed();
}

void PlayerIdle::OnUpdate(PlayerEntity* owner, Fsm&, float) {
    if (engine::CharacterMovement* agent = Agent(*owner)) {
        // The zero speed outlasts this state, so the run and food-search states call
        // RefreshPlayerMoveSpeed when they are entered.
        agent->SetMaxWalkSpeed(0.0f);
        agent->StopMovement();
    }
}

void MyPlayerIdle::OnEnter(PlayerEntity* owner, Fsm& fsm) {
    PlayerIdle::OnEnter(owner, fsm);
    // Applies to this state only; OnExit has to undo it for the racer to turn again while running.
    owner->SetStopRotation(true);
}

void MyPlayerIdle::OnUpdate(PlayerEntity* owner, Fsm& fsm, float dt) {
    PlayerIdle::OnUpdate(owner, fsm, dt);
    if (owner->MouseDown) ChangeState(fsm, PlayerState::PlayerRun);
}

void MyPlayerIdle::OnExit(PlayerEntity* owner, Fsm& fsm, bool isShutdown) {
    PlayerIdle::OnExit(owner, fsm, isShutdown);
    owner->SetStopRotation(false);
}

void AIPlayerIdle1::OnEnter(PlayerEntity* owner, Fsm& fsm) {
    PlayerIdle::OnEnter(owner, fsm);
    // With 0 the wait is over at the first step, so only the game state holds the racer here.
    IdleTime = 0.0f;
}

void AIPlayerIdle1::OnUpdate(PlayerEntity* owner, Fsm& fsm, float dt) {
    PlayerIdle::OnUpdate(owner, fsm, dt);
    IdleTime -= dt;
    // Computer racers hold still on the start line until the player starts the level.
    if (IdleTime <= 0.0f && Game::HasInstance() && Game::Instance()->State == GameState::Start)
        ChangeState(fsm, PlayerState::PlayerFindFoods);
}

void EditorAIPlayerIdle::OnEnter(PlayerEntity* owner, Fsm& fsm) {
    PlayerIdle::OnEnter(owner, fsm);
    owner->PlayAnim(fsm.CurrentStateKey, false);
}

void EditorAIPlayerIdle::OnUpdate(PlayerEntity* owner, Fsm& fsm, float dt) {
    PlayerIdle::OnUpdate(owner, fsm, dt);
    const engine::Input& input = owner->GetEngine().GetInput();
    if (input.GetAxis("Horizontal") != 0.0f || input.GetAxis("Vertical") != 0.0f)
        ChangeState(fsm, PlayerState::PlayerFindFoods);
}

}  // namespace KivSpace
