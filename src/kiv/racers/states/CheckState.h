// A computer racer strong enough for its checkpoint: it walks into the guard of the row it chose
// on entry, or heads for the finish when the row holds nothing more for it.
#pragma once

#include "engine/core/Handle.h"
#include "kiv/racers/PlayerFsm.h"

namespace KivSpace {

class CheckComponent;

class PlayerCheck : public PlayerStateBase {
public:
    engine::Handle<CheckComponent> _comp;
    int CheckRow = 0;  // the row chosen on entry

    void OnEnter(PlayerEntity* owner, Fsm& fsm) override;
    void OnUpdate(PlayerEntity* owner, Fsm& fsm, float dt) override;
};

}  // namespace KivSpace
