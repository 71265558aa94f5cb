// The door spawner. This first version reads its tuning once at the main procedure's entry and
// keeps the per-level lifecycle; the doors themselves come with the stage obstacles.
#pragma once

#include "kiv/game/SingletonMono.h"

namespace KivSpace {

class DoublyDoorManager : public SingletonMono<DoublyDoorManager> {
public:
    DoublyDoorManager() { SetTickMask(kTickNone); }

    float AutoRefreshInterval = 0.0f;
    float DoorKeepInterval = 0.0f;
    int AutoRefreshCountOnce = 0;

    void Init();
};

}  // namespace KivSpace
