// Fights: the winner of a body collision strikes (Attrack), the loser is thrown back and spills
// its foods (BeAttrack), and a racer stands in a fight with a checkpoint guard or a brick wall
// until the guard tells it the fight is over (CheckFight).
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "kiv/racers/PlayerFsm.h"

#include <cstdint>

namespace KivSpace {

class CheckComponent;
class GameCheckFightEvent;

class PlayerAttrack : public PlayerStateBase {
public:
    void OnEnter(PlayerEntity* owner, Fsm& fsm) override;
    void OnExit(PlayerEntity* owner, Fsm& fsm, bool isShutdown) override;
};

class MyPlayerAttrack : public PlayerAttrack {
public:
    float _attractProtectedTime = 0.0f;  // seconds left in the strike

    void OnEnter(PlayerEntity* owner, Fsm& fsm) override;
    void OnUpdate(PlayerEntity* owner, Fsm& fsm, float dt) override;
};

class AIPlayerAttrack1 : public PlayerAttrack {
public:
    float _attractProtectedTime = 0.0f;

    void OnEnter(PlayerEntity* owner, Fsm& fsm) override;
    void OnUpdate(PlayerEntity* owner, Fsm& fsm, float dt) override;
};

// Needs "PlayerBeAtrrackSpeed" (float) and "BeAttrackDir" (3-vector) on the blackboard; every
// path into this state writes both first.
class PlayerBeAttrack : public PlayerStateBase {
public:
    float rotationSpeed = 300.0f;  // degrees per second of spin about the vertical axis
    engine::Vec3 dir{0.0f};        // horizontal unit direction of the throw
    float _moveSpeed = 0.0f;       // throw speed, units per second

    void OnEnter(PlayerEntity* owner, Fsm& fsm) override;
    void OnUpdate(PlayerEntity* owner, Fsm& fsm, float dt) override;
    void OnExit(PlayerEntity* owner, Fsm& fsm, bool isShutdown) override;
};

class MyPlayerBeAttrack : public PlayerBeAttrack {
public:
    float _keepTime = 1.0f;  // seconds the throw lasts at least

    void OnEnter(PlayerEntity* owner, Fsm& fsm) override;
    void OnUpdate(PlayerEntity* owner, Fsm& fsm, float dt) override;
};

class AIPlayerBeAttrack1 : public PlayerBeAttrack {
public:
    float _keepTime = 1.0f;

    void OnEnter(PlayerEntity* owner, Fsm& fsm) override;
    void OnUpdate(PlayerEntity* owner, Fsm& fsm, float dt) override;
};

// Listens for the guard's GameCheckFightEvent exactly between entry and exit.
class PlayerCheckFight : public PlayerStateBase {
public:
    ~PlayerCheckFight() override;

    bool OverFight = false;
    // The longest a racer stands in one fight: a guard decides with its first blow and a wall
    // lets a weak racer go after a second.
    static constexpr float kLongestFight = 5.0f;

    void OnInit(PlayerEntity* owner, Fsm& fsm) override;
    void OnEnter(PlayerEntity* owner, Fsm& fsm) override;
    void OnExit(PlayerEntity* owner, Fsm& fsm, bool isShutdown) override;
    void OnDestroy(PlayerEntity* owner, Fsm& fsm) override;
    void OnGameCheckFightEvent(const void* sender, const GameCheckFightEvent& e);

protected:
    // True once the fight is over, or can no longer end: the guard or wall is gone, or it takes
    // fights again while this racer still stands (it fights someone else, or let this one go
    // without a word), or the fight has gone on past kLongestFight. A racer is never held for
    // good by an obstacle that will not release it.
    bool FightEnded(PlayerEntity& owner, float dt);

private:
    float _heldFor = 0.0f;
    float _freeFor = 0.0f;
    // The state listens for the whole life of its machine and heeds the event only while it
    // is current: subscribing at each fight would allocate in play.
    void Subscribe();
    void Unsubscribe();
    uint64_t m_subscription = 0;
    bool m_current = false;
};

class MyPlayerCheckFight : public PlayerCheckFight {
public:
    engine::Handle<CheckComponent> _comp;  // the checkpoint fought, from the blackboard

    void OnEnter(PlayerEntity* owner, Fsm& fsm) override;
    void OnUpdate(PlayerEntity* owner, Fsm& fsm, float dt) override;
    void OnExit(PlayerEntity* owner, Fsm& fsm, bool isShutdown) override;
};

class AIPlayerCheckFight1 : public PlayerCheckFight {
public:
    void OnUpdate(PlayerEntity* owner, Fsm& fsm, float dt) override;
};

}  // namespace KivSpace
