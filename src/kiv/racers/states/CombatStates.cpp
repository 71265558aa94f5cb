/*
 * Runs the three fight states: striking, being thrown, and standing before a guard or wall. A
 * strike is a plain countdown. A throw takes its speed and direction from the machine's
 * blackboard, pushes the body itself on each update and hands over to PlayerFail. A checkpoint
 * fight waits for an event that names this racer, with time limits behind it. The base classes do
 * the shared work, and the derived ones choose where the player's racer or a computer racer goes
 * next.
 */
#include "kiv/racers/states/CombatStates.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "framework/event/EventService.h"
#include "kiv/game/ConfigKeys.h"
#include "kiv/racers/states/RacerStateHelpers.h"
#include "kiv/services/KivSound.h"
#include "kiv/services/NativeComponent.h"
#include "kiv/stage/CheckComponent.h"
#include "kiv/stage/GameCheckFightEvent.h"

#include <limits>

namespace KivSpace {

using namespace RacerStates;

namespace {
const engine::Logger s_log{"Racer"};
constexpr long kStrikeVibration = 100;  // milliseconds
constexpr float kSpinStart = 300.0f;    // degrees per second
constexpr float kSpinDecay = 100.0f;    // degrees per second, per second
constexpr float kThrowMinAnalogSpeed = 50.0f;
constexpr float kFreeGrace = 0.5f;  // seconds a fought obstacle may stand free before the racer goes

// Back to running when the player may run, else standing.
void RunOrIdle(PlayerEntity& owner, PlayerStateBase::Fsm& fsm) {
    // MouseDown is read at the moment of leaving, so input held through the fight resumes the run
    // without a new press.
    fsm.ChangeState(owner.MouseDown ? PlayerState::PlayerRun : PlayerState::PlayerIdle);
}
}  // namespace

// Strike ----------------------------------------------------------------------------------------

void PlayerAttrack::OnEnter(PlayerEntity* owner, Fsm& fsm) {
    owner->PlayAnim(fsm.CurrentStateKey, false);
    owner->SetStopRotation(true);
    KeepHeading(*owner);  // only the heading it got from turning toward its victim
}

void PlayerAttrack::OnExit(PlayerEntity* owner, Fsm&, bool) {
    // Done in the exit rather than when the timer ends, so a strike cut short by another
    // transition also releases the rotation.
    owner->SetStopRotation(false);
}

void MyPlayerAttrack::OnEnter(PlayerEntity* owner, Fsm& fsm) {
    PlayerAttrack::OnEnter(owner, fsm);
    // Without Data the time is 0 and the strike ends on its first update.
    _attractProtectedTime = owner->Data ? owner->Data->AttractProtectedTime : 0.0f;
    if (GameEntry::Native) GameEntry::Native->Vibrate(kStrikeVibration, -1);
    KivSound::Play(KivSoundEffect::Strike);
}

void MyPlayerAttrack::OnUpdate(PlayerEntity* owner, Fsm& fsm, float dt) {
    _attractProtectedTime -= dt;
    if (_attractProtectedTime <= 0.0f) RunOrIdle(*owner, fsm);
}

void AIPlayerAttrack1::OnEnter(PlayerEntity* owner, Fsm& fsm) {
    PlayerAttrack::OnEnter(owner, fsm);
    _attractProtectedTime = owner->Data ? owner->Data->AttractProtectedTime : 0.0f;
}

void AIPlayerAttrack1::OnUpdate(PlayerEntity*, Fsm& fsm, float dt) {
    _attractProtectedTime -= dt;
    // Unlike the player's racer, which follows the input, a computer racer goes back to
    // collecting.
    if (_attractProtectedTime <= 0.0f) ChangeState(fsm, PlayerState::PlayerFindFoods);
}

// Knock-back ------------------------------------------------------------------------------------

void PlayerBeAttrack::OnEnter(PlayerEntity* owner, Fsm& fsm) {
    owner->PlayAnim(fsm.CurrentStateKey, false);
    const KivSpace::Fsm::FsmValue speed = fsm.GetData("PlayerBeAtrrackSpeed");
    // Get yields null when the entry is missing or holds another type; the entry then stops before
    // the jump, the spin and the spill.
    if (!speed.Get<float>()) {
        s_log.Error("racer {}: knock-back without a float \"PlayerBeAtrrackSpeed\"", owner->Id());
        return;
    }
    _moveSpeed = *speed.Get<float>();
    // Right after getting up, a computer racer looks for threats at once.
    owner->EscapProtectedTime = 0.0f;
    const KivSpace::Fsm::FsmValue from = fsm.GetData("BeAttrackDir");
    if (!from.Get<engine::Vec3>()) {
        s_log.Error("racer {}: knock-back without a 3-vector \"BeAttrackDir\"", owner->Id());
        return;
    }
    dir = *from.Get<engine::Vec3>();
    // A downward direction is mirrored upward for MoveDir, then flattened and normalised below for
    // the push: (3, -2, 4) gives MoveDir (3, 2, 4) and dir (0.6, 0, 0.8).
    dir.y = std::abs(dir.y);
    owner->MoveDir = dir;
    owner->SetStopRotation(true);
    if (engine::CharacterMovement* agent = Agent(*owner)) {
        // The impulse has to be set before Jump is called; the agent's present value is passed as
        // the fallback.
        agent->SetJumpImpulse(ConfigFloat(config::kPlayerJumpImpulse, agent->JumpImpulse()));
        agent->StopJumping();
        agent->Jump();
    }
    rotationSpeed = kSpinStart;
    owner->OpenOrCloseIK(true);
    dir.y = 0.0f;
    const float length = glm::length(dir);
    // A purely vertical blow has no horizontal length. Dividing by it would put NaN into the
    // position, so the racer gets a zero push and only jumps and spins.
    dir = length > 1e-6f ? dir / length : engine::Vec3(0.0f);
    // A guard's blow spills nothing (it writes false); the experience itself is taken on getting up.
    const KivSpace::Fsm::FsmValue showfood = fsm.GetData("Showfood");
    // The flag was copied out above and goes straight back to true, so a false covers one throw
    // only. An absent flag counts as true below.
    fsm.SetData("Showfood", true);
    const bool* show = showfood.Get<bool>();
    if (!show || *show) owner->ProduceAllFallFood();
}

void PlayerBeAttrack::OnUpdate(PlayerEntity* owner, Fsm& fsm, float dt) {
    // The speed is also the clock: it loses one unit per second, so a throw that starts at 8 ends
    // after 8 seconds at the latest.
    _moveSpeed -= dt;
    if (_moveSpeed <= 0.0f) {
        // The change takes effect at once and runs OnExit. Without the return, the lines below
        // would set the throw limits again on a racer that has already left this state.
        ChangeState(fsm, PlayerState::PlayerFail);
        return;
    }
    if (engine::CharacterMovement* agent = Agent(*owner)) {
        agent->SetMinAnalogWalkSpeed(kThrowMinAnalogSpeed);
        agent->SetMaxWalkSpeed(_moveSpeed);
    }
    engine::Transform& t = owner->GetTransform();
    // Pushed directly, whatever the controller does.
    t.SetPosition(t.Position() + dir * dt * _moveSpeed);
    // The turn is multiplied on the left, so it goes around the parent's vertical axis even when
    // the body is tilted.
    t.SetLocalRotation(glm::angleAxis(glm::radians(rotationSpeed * dt), engine::math::kUp) *
                       t.LocalRotation());
    // From 300 the spin reaches 0 after 3 seconds, about 450 degrees in all; the lower bound keeps
    // it from then turning backwards.
    rotationSpeed = std::clamp(rotationSpeed - kSpinDecay * dt, 0.0f, std::numeric_limits<float>::max());
}

void PlayerBeAttrack::OnExit(PlayerEntity* owner, Fsm&, bool) {
    owner->SetStopRotation(false);
    if (engine::CharacterMovement* agent = Agent(*owner)) {
        agent->SetMinAnalogWalkSpeed(0.0f);
        agent->StopJumping();
    }
    // OnUpdate replaced the walk speed limit with the throw speed, so the racer's own speed must
    // be put back before it moves again.
    owner->RefreshPlayerMoveSpeed();
    KeepHeading(*owner);
}

void MyPlayerBeAttrack::OnEnter(PlayerEntity* owner, Fsm& fsm) {
    PlayerBeAttrack::OnEnter(owner, fsm);
    _keepTime = ConfigFloat(config::kPlayerBeAttrackInterval, _keepTime);
    KivSound::Play(KivSoundEffect::Struck);
}

void MyPlayerBeAttrack::OnUpdate(PlayerEntity* owner, Fsm& fsm, float dt) {
    PlayerBeAttrack::OnUpdate(owner, fsm, dt);
    // Going on after the base update has left would request a second transition from a state that
    // is no longer current.
    if (fsm.CurrentState != this) return;  // the throw speed ran out
    _keepTime -= dt;
    const engine::CharacterMovement* agent = Agent(*owner);
    // Touching the ground early does not end the throw, and neither does the time running out in
    // mid-air. A racer that never lands, or has no agent, is released by the base update when its
    // speed is used up.
    if (_keepTime <= 0.0f && agent && agent->IsGrounded() && !agent->IsFalling())
        ChangeState(fsm, PlayerState::PlayerFail);
}

void AIPlayerBeAttrack1::OnEnter(PlayerEntity* owner, Fsm& fsm) {
    PlayerBeAttrack::OnEnter(owner, fsm);
    _keepTime = ConfigFloat(config::kPlayerBeAttrackInterval, _keepTime);
}

void AIPlayerBeAttrack1::OnUpdate(PlayerEntity* owner, Fsm& fsm, float dt) {
    PlayerBeAttrack::OnUpdate(owner, fsm, dt);
    if (fsm.CurrentState != this) return;
    _keepTime -= dt;
    const engine::CharacterMovement* agent = Agent(*owner);
    // The same two conditions as for the player's racer, but without the falling test.
    if (_keepTime <= 0.0f && agent && agent->IsGrounded()) ChangeState(fsm, PlayerState::PlayerFail);
}

// Checkpoint fight ------------------------------------------------------------------------------

PlayerCheckFight::~PlayerCheckFight() {
    // The subscribed callback captures this, so the subscription must not outlive the state.
    Unsubscribe();
}

void PlayerCheckFight::OnInit(PlayerEntity* owner, Fsm& fsm) {
    PlayerStateBase::OnInit(owner, fsm);
    Subscribe();
}

void PlayerCheckFight::Subscribe() {
    framework::EventService* events = GameEntry::Event;
    // A second subscription would overwrite the stored id and leave the first one impossible to
    // remove. An id the service no longer recognises is replaced by a new one.
    if (!events || (m_subscription != 0 && events->Check(GameCheckFightEvent::EventId(), m_subscription)))
        return;
    m_subscription = events->Subscribe<GameCheckFightEvent>(
        [this](const void* sender, const GameCheckFightEvent& e) { OnGameCheckFightEvent(sender, e); });
}

void PlayerCheckFight::OnEnter(PlayerEntity* owner, Fsm&) {
    // The state object serves many fights; a true left from the last one would end this fight on
    // its first update.
    OverFight = false;
    _heldFor = 0.0f;
    _freeFor = 0.0f;
    m_current = true;
    Subscribe();  // already listening unless the event service was started again
    if (engine::CharacterMovement* agent = Agent(*owner)) agent->SetMaxWalkSpeed(0.0f);
    owner->SetStopRotation(true);
    if (engine::CharacterMovement* agent = Agent(*owner)) agent->StopMovement();
}

void PlayerCheckFight::OnGameCheckFightEvent(const void*, const GameCheckFightEvent& e) {
    // Events for other racers arrive here too, so the target id must match. One that comes while
    // this state is not current is dropped and cannot affect the next fight.
    if (m_current && _cachedOwner && e.TargetId == _cachedOwner->Id()) OverFight = e.FightOver;
}

bool PlayerCheckFight::FightEnded(PlayerEntity& owner, float dt) {
    if (OverFight) return true;
    _heldFor += dt;
    const ICheck* check = owner.FightingCheck.Get();
    const auto* component = dynamic_cast<const engine::Component*>(check);
    // Only an obstacle that is also an engine component can count as gone by being inactive; for
    // another kind, only an empty handle does.
    const bool gone = !check || (component && !component->IsActiveAndEnabled());
    // A free obstacle gets a moment: its word that the fight is over comes before it is free.
    _freeFor = check && check->CanFight() ? _freeFor + dt : 0.0f;
    // The free time must be unbroken: 0.4 seconds free followed by one busy update starts again
    // from 0. An obstacle that stays busy holds the racer until _heldFor reaches 5 seconds.
    if (!gone && _freeFor < kFreeGrace && _heldFor < kLongestFight) return false;
    // If several causes hold at once, the log names the first in the order gone, let go, too long.
    s_log.Warn("racer {}: released from a checkpoint fight that could not end ({})", owner.Id(),
               gone                     ? "the obstacle is gone"
               : _freeFor >= kFreeGrace ? "the obstacle let it go"
                                        : "too long");
    return true;
}

void PlayerCheckFight::OnExit(PlayerEntity* owner, Fsm&, bool) {
    // Forgotten on exit, whichever transition causes it, so no later state finds an obstacle from
    // a finished fight.
    owner->FightingCheck.Reset();
    m_current = false;
    owner->SetStopRotation(false);
    KeepHeading(*owner);
}

void PlayerCheckFight::OnDestroy(PlayerEntity* owner, Fsm& fsm) {
    m_current = false;
    Unsubscribe();
    PlayerStateBase::OnDestroy(owner, fsm);
}

void PlayerCheckFight::Unsubscribe() {
    // An id of 0 means not subscribed, so the destructor's call after OnDestroy does nothing. If
    // the event service is already gone, the id is merely forgotten.
    if (m_subscription == 0) return;
    if (GameEntry::Event) GameEntry::Event->Unsubscribe(GameCheckFightEvent::EventId(), m_subscription);
    m_subscription = 0;
}

void MyPlayerCheckFight::OnEnter(PlayerEntity* owner, Fsm& fsm) {
    PlayerCheckFight::OnEnter(owner, fsm);
    // Names the idle animation outright, where the strike and the throw play the one keyed to
    // their own state.
    owner->PlayAnim(PlayerState::PlayerIdle, false);
    owner->RefreshPlayerRenderScale();  // also the camera distance
    CheckComponent* comp = fsm.GetDataOr<CheckComponent*>("CheckComp", nullptr);
    _comp = engine::Handle<CheckComponent>(comp);
}

void MyPlayerCheckFight::OnUpdate(PlayerEntity* owner, Fsm& fsm, float dt) {
    if (FightEnded(*owner, dt)) RunOrIdle(*owner, fsm);
}

void MyPlayerCheckFight::OnExit(PlayerEntity* owner, Fsm& fsm, bool isShutdown) {
    PlayerCheckFight::OnExit(owner, fsm, isShutdown);
    // The base exit has already reset FightingCheck, so this refresh runs on a racer that is no
    // longer in a fight.
    owner->RefreshPlayerRenderScale();
}

void AIPlayerCheckFight1::OnUpdate(PlayerEntity* owner, Fsm& fsm, float dt) {
    // Entering PlayerCheck draws a row again, so the racer may head for a different checkpoint
    // than the one it just fought.
    if (FightEnded(*owner, dt)) ChangeState(fsm, PlayerState::PlayerCheck);
}

}  // namespace KivSpace
