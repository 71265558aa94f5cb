/*
 * Gives each racer kind its state machine by filling it, in the constructor, with newly made state
 * objects keyed by PlayerState. MyPlayerFsm has a run state and no food search, check, escape or
 * pursuit. The three computer machines have no run state and differ from each other in whether
 * escape and pursuit are registered, so the constructor chosen for a racer decides which
 * behaviours it can have.
 */
#include "kiv/racers/PlayerMachines.h"

#include "engine/core/Engine.h"
#include "kiv/racers/PlayerEntity.h"
#include "kiv/racers/states/CheckState.h"
#include "kiv/racers/states/CombatStates.h"
#include "kiv/racers/states/EndStates.h"
#include "kiv/racers/states/EscapPursuitStates.h"
#include "kiv/racers/states/FindFoodsState.h"
#include "kiv/racers/states/IdleStates.h"
#include "kiv/racers/states/RunStates.h"

#include <memory>

namespace KivSpace {

namespace {
// A null owner gives an empty mask, which names no layer, so a machine can be built without one.
uint32_t GroundMask(const PlayerEntity* owner) {
    return owner ? owner->GetEngine().Layers().Mask({"Ground"}) : 0u;
}

// The states every computer machine shares, in the order the machines register them.
void AddAIStates(PlayerFsm& fsm, PlayerEntity* owner, bool escap, bool pursuit) {
    using S = PlayerState;
    // Each call makes its own state objects, so two racers never share one and a state may keep
    // data about its racer.
    fsm.AddState(S::PlayerIdle, std::make_shared<AIPlayerIdle1>());
    fsm.AddState(S::PlayerSuccess, std::make_shared<PlayerSuccess>());
    fsm.AddState(S::PlayerFail, std::make_shared<AIPlayerFail>(GroundMask(owner)));
    fsm.AddState(S::PlayerFindFoods, std::make_shared<PlayerFindFoods>());
    fsm.AddState(S::PlayerCheck, std::make_shared<PlayerCheck>());
    // Eight states are registered whatever the flags: escape alone makes nine, escape with pursuit
    // ten.
    if (escap) fsm.AddState(S::PlayerEscap, std::make_shared<PlayerEscap>());
    if (pursuit) fsm.AddState(S::PlayerPursuit, std::make_shared<PlayerPursuit>());
    fsm.AddState(S::PlayerAttrack, std::make_shared<AIPlayerAttrack1>());
    fsm.AddState(S::PlayerBeAttrack, std::make_shared<AIPlayerBeAttrack1>());
    fsm.AddState(S::PlayerCheckFight, std::make_shared<AIPlayerCheckFight1>());
}
}  // namespace

// The fail state takes its ground mask here, once, so the owner's engine must already be reachable
// when the machine is built.
MyPlayerFsm::MyPlayerFsm(PlayerEntity* owner) : PlayerFsm(owner) {
    using S = PlayerState;
    AddState(S::PlayerIdle, std::make_shared<MyPlayerIdle>());
    AddState(S::PlayerSuccess, std::make_shared<PlayerSuccess>());
    AddState(S::PlayerRun, std::make_shared<MyPlayerRun>());
    AddState(S::PlayerFail, std::make_shared<MyPlayerFail>(GroundMask(owner)));
    AddState(S::PlayerAttrack, std::make_shared<MyPlayerAttrack>());
    AddState(S::PlayerBeAttrack, std::make_shared<MyPlayerBeAttrack>());
    AddState(S::PlayerCheckFight, std::make_shared<MyPlayerCheckFight>());
}

// The first computer machine registers in an order of its own.
AIPlayerFsm1::AIPlayerFsm1(PlayerEntity* owner) : PlayerFsm(owner) {
    using S = PlayerState;
    // These are the same eight states that AddAIStates registers with both flags false.
    AddState(S::PlayerSuccess, std::make_shared<PlayerSuccess>());
    AddState(S::PlayerFail, std::make_shared<AIPlayerFail>(GroundMask(owner)));
    AddState(S::PlayerIdle, std::make_shared<AIPlayerIdle1>());
    AddState(S::PlayerFindFoods, std::make_shared<PlayerFindFoods>());
    AddState(S::PlayerCheckFight, std::make_shared<AIPlayerCheckFight1>());
    AddState(S::PlayerCheck, std::make_shared<PlayerCheck>());
    AddState(S::PlayerAttrack, std::make_shared<AIPlayerAttrack1>());
    AddState(S::PlayerBeAttrack, std::make_shared<AIPlayerBeAttrack1>());
}

AIPlayerFsm2::AIPlayerFsm2(PlayerEntity* owner) : PlayerFsm(owner) {
    AddAIStates(*this, owner, true, false);
}

AIPlayerFsm3::AIPlayerFsm3(PlayerEntity* owner) : PlayerFsm(owner) {
    AddAIStates(*this, owner, true, true);
}

}  // namespace KivSpace
