#include "kiv/stage/DoublyDoorManager.h"

#include "framework/config/ConfigService.h"
#include "kiv/game/GameEntry.h"

#include <cmath>

namespace KivSpace {

void DoublyDoorManager::Init() {
    if (!GameEntry::Config) return;
    AutoRefreshInterval = GameEntry::Config->GetFloat("Door.AutoRefreshInterval");
    DoorKeepInterval = GameEntry::Config->GetFloat("Door.DoorKeepInterval");
    // Doors per stage: the smallest whole number not below the configured value.
    AutoRefreshCountOnce =
        static_cast<int>(std::ceil(GameEntry::Config->GetFloat("Door.AutoRefreshCountOnce")));
}

}  // namespace KivSpace
