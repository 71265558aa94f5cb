/*
 * Spawns arithmetic doors at random spots around each stage's relive position. Init loads the
 * period, the keep time and the doors per spawn; Update gathers play time and calls
 * ProduceDoublyDoor when the period is reached. Each door is described by a data object and handed
 * to the entity system, after which DoorEntity runs its own lifetime.
 */
#include "kiv/stage/DoublyDoorManager.h"

#include "framework/config/ConfigService.h"
#include "kiv/data/EntityExtension.h"
#include "kiv/foods/FoodsManager.h"
#include "kiv/game/ConfigKeys.h"
#include "kiv/game/Game.h"
#include "kiv/game/GameEntry.h"
#include "kiv/game/MathUtility.h"
#include "kiv/stage/DoorEntity.h"

namespace KivSpace {

namespace {
constexpr int kHarmingDoor = 30002;
constexpr int kHelpingDoor = 30003;
}  // namespace

void DoublyDoorManager::Init() {
    // Without a config the settings keep their zeros; a spawn then comes due on every played frame
    // but produces no doors, since the count is 0.
    if (!GameEntry::Config) return;
    AutoRefreshInterval = GameEntry::Config->GetFloat(config::kDoorAutoRefreshInterval);
    DoorKeepInterval = GameEntry::Config->GetFloat(config::kDoorKeepInterval);
    AutoRefreshCountOnce = GameEntry::Config->GetFloat(config::kDoorAutoRefreshCountOnce);
}

void DoublyDoorManager::ClearAllCached() {
    SingletonMono::ClearAllCached();
    // Only the timer restarts, so the next doors wait a full period; the configured values stay.
    AutoRefreshIntervalAdd = 0.0f;
}

void DoublyDoorManager::Update(float dt) {
    if (!Game::HasInstance() || Game::Instance()->State != GameState::Start) return;
    AutoRefreshIntervalAdd += dt;
    if (AutoRefreshInterval <= AutoRefreshIntervalAdd) {
        // The excess is dropped, not carried over: with a period of 5, reaching 5.2 starts again
        // from 0, and a long frame causes one spawn, not several.
        AutoRefreshIntervalAdd = 0.0f;
        ProduceDoublyDoor();
    }
}

void DoublyDoorManager::ProduceDoublyDoor() {
    const FoodsManager* foods = FoodsManager::Instance();
    if (!foods) return;
    for (KivSpace::StageIndex stage : kStages) {
        const engine::Vec3 base = foods->GetPlayerRelivePos(stage);
        if (base == engine::Vec3(0.0f)) continue;  // a stage without food rows
        // Comparing as float makes 2.5 run for g = 0, 1 and 2, which is three doors.
        for (int g = 0; static_cast<float>(g) < AutoRefreshCountOnce; ++g) {
            Caculate type = Caculate::Add;
            int count = 1;
            int look = kHelpingDoor;
            switch (MathUtility::Random(0, 4)) {
                case 0:
                    type = Caculate::Add;
                    count = MathUtility::Random(1, 3);
                    look = kHelpingDoor;
                    break;
                case 1:
                    type = Caculate::Reduce;
                    count = MathUtility::Random(1, 3);
                    look = kHarmingDoor;
                    break;
                case 2:
                    type = Caculate::Ride;
                    count = MathUtility::Random(1, 4);
                    look = kHelpingDoor;
                    break;
                default:
                    type = Caculate::Except;
                    // The count is 2 only when the draw exceeds 0.7 and 1 otherwise, so a divisor
                    // of 0 cannot come up.
                    count = MathUtility::Random(0.0f, 1.0f) > 0.7f ? 2 : 1;
                    look = kHarmingDoor;
                    break;
            }
            const float x = MathUtility::Random(-12.0f, 13.0f);
            const float z = MathUtility::Random(-12.0f, 13.0f);
            // Each door needs a data object of its own, because DoorEntity counts KeepTime down
            // inside it; a shared one would let the doors use up each other's time.
            auto data = std::make_shared<DoorEntityData>(look);
            data->Position = base + engine::Vec3(x, 0.0f, z);
            data->KeepTime = DoorKeepInterval;
            data->CaculateType = type;
            data->CaculateCount = count;
            EntityExtension::ShowDefaultEntity<DoorEntity>(data, "Door");
        }
    }
}

}  // namespace KivSpace
