// Builds entity data from the data tables. Stateless; every table is read through the data
// table service. In the curve look-ups the first argument is a row id of the table named there,
// not a racer level.
#pragma once

#include "engine/core/Component.h"
#include "kiv/data/EntityData.h"

#include <memory>
#include <optional>

namespace KivSpace {

class EntityDataFactory {
public:
    static constexpr int FoodTypeId = 30001;
    static constexpr int PlayerUITypeId = 1001;
    static constexpr int CheckPlayerTypeOffset = 10000;

    // Null (after the error "角色配置表数据 编号 '{0}' 不存在") when the Player row is missing.
    static std::shared_ptr<KivSpace::PlayerEntityData> PlayerEntityData(int playerId);
    static std::shared_ptr<KivSpace::PlayerEntityData> PlayerEntityData(int playerId,
                                                                        const engine::Vec3& position,
                                                                        KivSpace::FoodType foodType,
                                                                        KivSpace::MatEnum matEnum);
    static std::shared_ptr<KivSpace::PlayerRenderEntityData> PlayerRenderEntityData(int PlayerRenderLevelID,
                                                                                    int playerLevel,
                                                                                    int level, Entity* player,
                                                                                    int serialId);
    static std::shared_ptr<KivSpace::PlayerUIEntityData> PlayerUIEntityData(int id);
    static std::shared_ptr<KivSpace::FoodEntityData> FoodEntityData(const std::shared_ptr<FoodsLogic>& logic,
                                                                    const engine::Vec3& position,
                                                                    const engine::Vec3& rotation,
                                                                    KivSpace::MatEnum mat,
                                                                    const engine::Vec3& startpos);
    static std::shared_ptr<KivSpace::CheckPlayerEntityData> CheckPlayerEntityData(
        engine::Component* comp, const engine::Vec3& position, const engine::Vec3& rotation, int playerId,
        KivSpace::MatEnum matEnum);
    static std::shared_ptr<KivSpace::CheckPlayerEntityData> CheckPlayerEntityData(
        int id, engine::Component* comp, const engine::Vec3& position, const engine::Vec3& rotation,
        int playerId, KivSpace::MatEnum matEnum);

    static int GetLevelWithExp(int playerLevel, int exp);
    static int ExpUpCeil(int playerLevel, int exp);
    static float GetScaleWithExp(int playerLevel, int exp);
    // No value (after the warning "dt null") when the row is missing.
    static std::optional<float> GetPlayerMoveSpeed(int playerLevel, int level);
    static std::optional<int> GetPlayerRenderID(int rowIndex, int level);
    static float GetCameraScale(int id, int level);
};

}  // namespace KivSpace
