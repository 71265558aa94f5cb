// The door spawner: while a level is played it puts arithmetic doors around every stage that has
// food rows, a few at a time on a fixed period.
#pragma once

#include "kiv/game/SingletonMono.h"

namespace KivSpace {

class DoublyDoorManager : public SingletonMono<DoublyDoorManager> {
public:
    DoublyDoorManager() { SetTickMask(kTickUpdate); }

    float AutoRefreshIntervalAdd = 0.0f;  // seconds since the last spawn
    float AutoRefreshInterval = 0.0f;
    float AutoRefreshCountOnce = 0.0f;  // doors per stage per spawn (a fraction rounds up)
    float DoorKeepInterval = 0.0f;

    // Reads the three door keys; the values hold for every level game.
    void Init();
    void ClearAllCached() override;
    // Counts frame time only while the game is in play; spawns when the period is over.
    void Update(float dt) override;
    void ProduceDoublyDoor();
};

}  // namespace KivSpace
