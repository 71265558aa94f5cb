// The racers' state machines: one base over PlayerEntity and PlayerState; each racer kind
// registers its own states in its machine's constructor.
#pragma once

#include "kiv/data/SharedTypes.h"
#include "kiv/game/fsm/KivFSM.h"

namespace KivSpace {

class PlayerEntity;

using PlayerStateBase = Fsm::KivFSMState<PlayerEntity, PlayerState>;

class PlayerFsm : public Fsm::KivFSM<PlayerEntity, PlayerState> {
public:
    explicit PlayerFsm(PlayerEntity* owner) : KivFSM(owner) {}
};

}  // namespace KivSpace
