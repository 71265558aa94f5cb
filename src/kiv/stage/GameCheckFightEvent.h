// Sent when a checkpoint fight is over for the racer with entity id TargetId.
#pragma once

#include "framework/event/GameEventArgs.h"

namespace KivSpace {

class GameCheckFightEvent : public framework::GameEvent<GameCheckFightEvent> {
public:
    GameCheckFightEvent() = default;
    GameCheckFightEvent(int targetId, bool fightOver) : TargetId(targetId), FightOver(fightOver) {}

    int TargetId = 0;
    bool FightOver = false;

    void Clear() override { FightOver = false; }
};

}  // namespace KivSpace
