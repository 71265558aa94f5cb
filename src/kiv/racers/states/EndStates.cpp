/*
 * Covers reaching the end of a run and lying down after a knock-back. PlayerSuccess sends computer
 * racers to the finish. PlayerFail keeps the racer still while a timer runs, and the derived
 * updates choose the next state when it reaches zero. Getting up is done in PlayerFail's exit, so
 * it happens whichever state follows, except on shutdown.
 */
#include "kiv/racers/states/EndStates.h"

#include "engine/core/Engine.h"
#include "engine/navigation/NavMesh.h"
#include "kiv/data/EntityExtension.h"
#include "kiv/foods/FoodsManager.h"
#include "kiv/game/ConfigKeys.h"
#include "kiv/game/DataManager.h"
#include "kiv/game/MathUtility.h"
#include "kiv/racers/states/RacerStateHelpers.h"
#include "kiv/services/ABTestHelper.h"
#include "kiv/ui/Effect.h"

#include <memory>

namespace KivSpace {

using namespace RacerStates;

namespace {
constexpr int kGetUpEffect = 60009;
constexpr float kOnMeshDistance = 1.0f;
constexpr float kReliveSpread = 15.0f;
}  // namespace

void PlayerSuccess::OnEnter(PlayerEntity* owner, Fsm& fsm) {
    owner->PlayAnim(fsm.CurrentStateKey, false);
    // The player's racer gets the animation but no destination.
    if (!owner->Data || owner->Data->PlayerType == PlayerType::MyPlayer) return;
    if (!DataManager::HasInstance()) return;
    if (const engine::Transform* finish = DataManager::Instance()->FinishTransform())
        owner->Move(finish->Position());
}

void PlayerFail::OnEnter(PlayerEntity* owner, Fsm& fsm) {
    owner->PlayAnim(fsm.CurrentStateKey, false);
    _beAttrackInterval = ConfigFloat(config::kPlayerDeathkInterval, _beAttrackInterval);
}

void PlayerFail::OnUpdate(PlayerEntity* owner, Fsm&, float dt) {
    _beAttrackInterval -= dt;
    // Repeated on each update, so a speed set from elsewhere while the racer lies lasts no longer
    // than the next update.
    SetMaxWalkSpeed(*owner, 0.0f);
    owner->MoveDir = engine::Vec3(0.0f);  // the player's racer also forgets its steering
}

void PlayerFail::OnExit(PlayerEntity* owner, Fsm& fsm, bool isShutdown) {
    // A racer hidden while lying does not get up: that would spill effects and body requests
    // into the level's teardown.
    if (isShutdown) return;

    owner->SetStopRotation(false);
    if (engine::CharacterMovement* agent = Agent(*owner)) {
        agent->SetMinAnalogWalkSpeed(0.0f);
        agent->StopJumping();
    }
    // PlayerBeAttrack's exit did this too, but OnUpdate has since held the walk speed at 0.
    owner->RefreshPlayerMoveSpeed();
    KeepHeading(*owner);

    const KivSpace::Fsm::FsmValue showfood = fsm.GetData("Showfood");
    // Put back to true after reading, so a false spares one getting-up only. PlayerBeAttrack also
    // resets the flag on entry, so a false counts here only if it was written after that.
    fsm.SetData("Showfood", true);
    const bool* show = showfood.Get<bool>();
    const ABTestHelper* ab = ABTestHelper::Instance();
    if (!show || *show || (ab && ab->ABTest_ReduceExp())) owner->ReduceFoods(owner->GetCurTotalExp(), false);

    // Thrown off the walkable track: back to the stage's marker, a little spread out. Without a
    // navigation mesh every place counts as walkable, as it does for the movement controller.
    const engine::NavMesh* nav = owner->GetEngine().GetService<engine::NavMesh>();
    engine::Vec3 onMesh;
    // Only whether the mesh has a point within 1 unit matters; the racer is not snapped to it.
    if (nav && nav->IsBuilt() && !nav->SamplePosition(Position(*owner), kOnMeshDistance, onMesh)) {
        const engine::Vec3 relive = FoodsManager::Instance()->GetPlayerRelivePos(owner->StageIndex);
        const float u = MathUtility::Random(-kReliveSpread, kReliveSpread);
        const float w = MathUtility::Random(-kReliveSpread, kReliveSpread);
        // Each horizontal axis shifts by up to 15 units, so a corner of the square lies about 21
        // units from the marker.
        owner->GetTransform().SetPosition(relive + engine::Vec3(0.0f, 1.0f, 0.0f) + engine::Vec3(u, 0.0f, w));
    }

    auto effect = std::make_shared<EffectData>(kGetUpEffect);
    // Read after the possible move back, so the effect appears where the racer gets up and not
    // where it fell.
    effect->Position = Position(*owner) - engine::Vec3(0.0f, 0.2f, 0.0f);
    effect->Scale = owner->GetRenderScale();
    EntityExtension::ShowDefaultEntity<Effect>(effect, "Effect");

    fsm.SetData("relive", true);
    // Pairs with the true passed when the throw began; PlayerBeAttrack's exit leaves it on, so it
    // lasts through the throw and the lying.
    owner->OpenOrCloseIK(false);
}

void MyPlayerFail::OnUpdate(PlayerEntity* owner, Fsm& fsm, float dt) {
    PlayerFail::OnUpdate(owner, fsm, dt);
    // The base update has already counted this step, so the racer gets up in the same update in
    // which the timer runs out.
    if (_beAttrackInterval > 0.0f) return;
    fsm.ChangeState(owner->MouseDown ? PlayerState::PlayerRun : PlayerState::PlayerIdle);
}

void AIPlayerFail::OnUpdate(PlayerEntity* owner, Fsm& fsm, float dt) {
    PlayerFail::OnUpdate(owner, fsm, dt);
    if (_beAttrackInterval <= 0.0f) ChangeState(fsm, PlayerState::PlayerFindFoods);
}

}  // namespace KivSpace
