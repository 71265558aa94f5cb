// Standing racers. The player's racer stands only for one step before it runs again; a computer
// racer waits here for the level to start and passes through between two food searches.
#pragma once

#include "kiv/racers/PlayerFsm.h"

namespace KivSpace {

class PlayerIdle : public PlayerStateBase {
public:
    void OnEnter(PlayerEntity* owner, Fsm& fsm) override;
    // Every step, so an idle racer stands even if something else gave it a target.
    void OnUpdate(PlayerEntity* owner, Fsm& fsm, float dt) override;
};

class MyPlayerIdle : public PlayerIdle {
public:
    void OnEnter(PlayerEntity* owner, Fsm& fsm) override;
    void OnUpdate(PlayerEntity* owner, Fsm& fsm, float dt) override;
    void OnExit(PlayerEntity* owner, Fsm& fsm, bool isShutdown) override;
};

class AIPlayerIdle1 : public PlayerIdle {
public:
    float IdleTime = 0.0f;  // seconds left to wait

    void OnEnter(PlayerEntity* owner, Fsm& fsm) override;
    void OnUpdate(PlayerEntity* owner, Fsm& fsm, float dt) override;
};

// Keyboard test variant, registered by no machine of the game: the arrow keys wake the racer.
class EditorAIPlayerIdle : public PlayerIdle {
public:
    void OnEnter(PlayerEntity* owner, Fsm& fsm) override;
    void OnUpdate(PlayerEntity* owner, Fsm& fsm, float dt) override;
};

}  // namespace KivSpace
