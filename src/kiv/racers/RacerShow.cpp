/*
 * Turns the racer kind, known only at run time, into a template argument, which must be fixed at
 * compile time. All cases share one group and one priority, so a new kind needs only its own case
 * here.
 */
#include "kiv/racers/RacerShow.h"

#include "engine/core/Log.h"
#include "kiv/data/EntityExtension.h"
#include "kiv/racers/AIPlayerEntity.h"
#include "kiv/racers/MyPlayerEntity.h"

namespace KivSpace {

bool ShowPlayer(const std::shared_ptr<PlayerEntityData>& data) {
    static const engine::Logger log{"Entity"};
    if (!data) {
        log.Warn("Data is invalid.");
        return false;
    }
    constexpr const char* kGroup = "Player";
    constexpr int kPriority = Constant::AssetPriority::PlayerAsset;
    // False means null data or a kind outside this table; for a listed kind the caller gets
    // whatever the show request returns.
    switch (data->PlayerType) {
        case PlayerType::MyPlayer:
            return EntityExtension::ShowDefaultEntity<MyPlayerEntity>(data, kGroup, kPriority);
        case PlayerType::AIPLayer1:
            return EntityExtension::ShowDefaultEntity<AIPlayerEntity1>(data, kGroup, kPriority);
        case PlayerType::AIPLayer2:
            return EntityExtension::ShowDefaultEntity<AIPlayerEntity2>(data, kGroup, kPriority);
        case PlayerType::AIPLayer3:
            return EntityExtension::ShowDefaultEntity<AIPlayerEntity3>(data, kGroup, kPriority);
        case PlayerType::AIPLayer4:
            return EntityExtension::ShowDefaultEntity<AIPlayerEntity4>(data, kGroup, kPriority);
        default:
            return false;
    }
}

}  // namespace KivSpace
