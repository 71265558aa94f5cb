#include "kiv/racers/states/FindFoodsState.h"

#include "engine/core/Engine.h"
#include "kiv/foods/FoodsLogic.h"
#include "kiv/foods/FoodsManager.h"
#include "kiv/game/MathUtility.h"
#include "kiv/racers/PlayerManager.h"
#include "kiv/racers/states/RacerStateHelpers.h"

namespace KivSpace {

using namespace RacerStates;

namespace {
std::weak_ptr<FoodsLogic> PickFood(const PlayerEntity& racer) {
    FoodsLogic* spot =
        FoodsManager::Instance()->GetFoodsLogic(racer.Data->FoodType, racer.PlayerLevel, racer.StageIndex);
    return spot ? spot->weak_from_this() : std::weak_ptr<FoodsLogic>();
}
}  // namespace

void PlayerFindFoods::OnEnter(PlayerEntity* owner, Fsm& fsm) {
    owner->PlayAnim(fsm.CurrentStateKey, false);
    owner->RefreshPlayerMoveSpeed();
    GetFoodsCount = 0;
    if (!owner->Data) return;
    const float r = MathUtility::Random(0.0f, 1.0f);
    _randowmMoveInterval = 5.0f;
    _pursuit = r < owner->Data->PursuitRandom;
    foodsLogic = PickFood(*owner);
    owner->RandomMove(TargetPos);
}

void PlayerFindFoods::OnUpdate(PlayerEntity* owner, Fsm& fsm, float dt) {
    if (!owner->Data) return;
    const PlayerEntityData& data = *owner->Data;
    PlayerManager* players = PlayerManager::Instance();

    if (data.AutoAdd != 0) {
        _autoAddTime -= dt;
        if (_autoAddTime <= 0.0f) {
            _autoAddTime = 1.0f;
            owner->AddFoods(1);
        }
    }

    if (owner->PlayerLevel >= data.CheckLevel) {
        ChangeState(fsm, PlayerState::PlayerCheck);
        return;
    }

    // A machine without the escape or pursuit state refuses the change; the step still ends
    // here, so the racer keeps its last target for this step.
    if (data.EscapTime != 0.0f) {
        owner->EscapProtectedTime -= dt;
        if (owner->EscapProtectedTime <= 0.0f) {
            const PlayerEntity* threat = players->GetNearPlayer(*owner, data.EscapDistance);
            if (threat && owner->PlayerLevel < threat->PlayerLevel) {
                ChangeState(fsm, PlayerState::PlayerEscap);
                return;
            }
        }
    }

    if (_pursuit && data.PursuitTime != 0.0f) {
        owner->PursuitProtectedTime -= dt;
        if (owner->PursuitProtectedTime <= 0.0f && players->GetAttrackPlayer(*owner, data.PursuitDistance)) {
            ChangeState(fsm, PlayerState::PlayerPursuit);
            return;
        }
    }

    if (const std::shared_ptr<FoodsLogic> spot = foodsLogic.lock(); spot && !spot->Empty) {
        owner->Move(spot->Position);
        // An unreachable spot is emptied; it refills later and another is picked meanwhile.
        if (const engine::CharacterMovement* agent = Agent(*owner); agent && agent->NoPath())
            spot->HideRender();
        return;
    }

    GetFoodsCount += 1;
    if (GetFoodsCount <= 3) {
        foodsLogic = PickFood(*owner);
        return;
    }

    // Roaming. The machine may already be idle after the interval; the rest of the step then has
    // no lasting effect, because the idle state stops the racer at its next step.
    _randowmMoveInterval -= dt;
    if (_randowmMoveInterval <= 0.0f) ChangeState(fsm, PlayerState::PlayerIdle);

    if (!FoodsManager::Instance()->FoodsIsEmpty(data.FoodType, owner->StageIndex)) {
        ChangeState(fsm, PlayerState::PlayerIdle);  // foods again: idle sends it on a fresh search
        return;
    }

    const engine::Vec3 at = Position(*owner);
    owner->MoveDir = TargetPos - at;
    if (glm::distance(TargetPos, at) < 1.0f) {
        ChangeState(fsm, PlayerState::PlayerIdle);
    } else {
        owner->Move(dt, 1.0f);
    }
}

void EditorAIPlayerFindFoods::OnEnter(PlayerEntity* owner, Fsm& fsm) {
    owner->PlayAnim(fsm.CurrentStateKey, false);
    owner->RefreshPlayerMoveSpeed();
}

void EditorAIPlayerFindFoods::OnUpdate(PlayerEntity* owner, Fsm& fsm, float dt) {
    const engine::Input& input = owner->GetEngine().GetInput();
    const float h = input.GetAxis("Horizontal");
    const float v = input.GetAxis("Vertical");
    if (h == 0.0f && v == 0.0f) {
        ChangeState(fsm, PlayerState::PlayerIdle);
        return;
    }
    owner->MoveDir.x = h;
    owner->MoveDir.z = v;
    owner->Move(dt, 1.0f);
}

}  // namespace KivSpace
