/*
 * Sends a computer racer toward a checkpoint: entry picks a row, and each update looks up that
 * row's checkpoint afresh and chooses between finishing, collecting and walking on. The row stays
 * fixed for the whole visit while the checkpoint does not, so a change there is noticed on the
 * next update.
 */
#include "kiv/racers/states/CheckState.h"

#include "engine/core/Log.h"
#include "kiv/game/MathUtility.h"
#include "kiv/racers/states/RacerStateHelpers.h"
#include "kiv/stage/CheckComponent.h"
#include "kiv/stage/CheckManager.h"

namespace KivSpace {

using namespace RacerStates;

namespace {
const engine::Logger s_log{"Racer"};
}

void PlayerCheck::OnEnter(PlayerEntity* owner, Fsm& fsm) {
    owner->PlayAnim(fsm.CurrentStateKey, false);
    if (!owner->Data) return;
    const float r = MathUtility::Random(0.01f, 1.0f);
    CheckManager* checks = CheckManager::Instance();
    // The draw starts at 0.01, so a MinCheckRandom of 0.01 or less never takes the minimum row,
    // while 0.7 takes it in roughly 70 percent of entries.
    CheckRow = r < owner->Data->MinCheckRandom ? checks->GetMinRow(owner->Data->FoodType, owner->StageIndex)
                                               : checks->GetRandomRow(owner->StageIndex);
}

void PlayerCheck::OnUpdate(PlayerEntity* owner, Fsm& fsm, float) {
    if (!owner->Data) return;
    CheckComponent* comp =
        CheckManager::Instance()->GetCheckPoint(CheckRow, owner->Data->FoodType, owner->StageIndex);
    _comp = engine::Handle<CheckComponent>(comp);
    if (!comp) {
        s_log.Info("Succeess");
        ChangeState(fsm, PlayerState::PlayerSuccess);
        return;
    }
    if (!comp->HasPlayerRender) {
        ChangeState(fsm, PlayerState::PlayerSuccess);
        return;
    }
    // Total experience, not level, against the need: a racer short of it goes on collecting.
    if (owner->GetCurTotalExp() < comp->CheckNeedLevel) {
        ChangeState(fsm, PlayerState::PlayerFindFoods);
        return;
    }
    owner->Move(comp->GetTransform().Position());  // into the guard; the contact starts the fight
}

}  // namespace KivSpace
