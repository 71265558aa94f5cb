/*
 * Turns configuration rows into the data objects handed on when racers, body models, food, guards
 * and UI entities are shown, and answers curve questions about levels, scales and speeds. The
 * builders and look-ups that need a table go through one helper that yields null on failure, and
 * each caller picks its own fallback: a null result, an empty optional, or a neutral 0 or 1.0. The
 * longer racer builder runs the short one first and then overrides what depends on the spawn and
 * the current level. The experience look-ups walk a row's per-level amounts, subtracting as they
 * go, so those amounts are steps and not running totals.
 */
#include "kiv/data/EntityDataFactory.h"

#include "engine/core/Log.h"
#include "framework/datatable/DataTableService.h"
#include "kiv/data/DRCameraScale.h"
#include "kiv/data/DRLevel.h"
#include "kiv/data/DRPlayer.h"
#include "kiv/data/DRPlayerLevel.h"
#include "kiv/data/DRPlayerRenderLevel.h"
#include "kiv/data/DRPlayerRenderMoveSpeed.h"
#include "kiv/data/DRPlayerRenderScale.h"
#include "kiv/data/DRRenderMat.h"
#include "kiv/data/Entity.h"
#include "kiv/game/Game.h"
#include "kiv/game/GameEntry.h"

namespace KivSpace {

namespace {
const engine::Logger s_log{"EntityData"};

// Folds a missing table service, a missing table and a missing row into one null, so callers test
// a single pointer and cannot tell which of the three happened.
template <typename TRow>
const TRow* Row(int id) {
    if (!GameEntry::DataTable) return nullptr;
    const auto* table = GameEntry::DataTable->GetDataTable<TRow>();
    return table ? table->GetDataRow(id) : nullptr;
}
}  // namespace

std::shared_ptr<KivSpace::PlayerEntityData> EntityDataFactory::PlayerEntityData(int playerId) {
    const DRPlayer* row = Row<DRPlayer>(playerId);
    if (!row) {
        s_log.Error("角色配置表数据 编号 '{}' 不存在", playerId);
        return nullptr;
    }
    // The row's EntityID, not playerId, goes to the constructor; playerId serves here to find the
    // row and to name it in the error.
    auto data = std::make_shared<KivSpace::PlayerEntityData>(row->EntityID());
    // The cast does no range check, so a TypeID outside the enumerators is carried on as it is.
    data->PlayerType = static_cast<PlayerType>(row->TypeID());
    data->CheckLevel = row->Check();
    data->MinCheckRandom = row->MinCheckRandom();
    data->IdleTime = row->IdleTime();
    data->AttractProtectedTime = row->AttractProtectedTime();
    data->EscapTime = row->EscapTime();
    data->EscapDistance = row->EscapDistance();
    data->EscapProtectedTime = row->EscapProtectedTime();
    data->PursuitRandom = row->PursuitRandom();
    data->PursuitTime = row->PursuitTime();
    data->PursuitDistance = row->PursuitDistance();
    data->PursuitProtectedTime = row->PursuitProtectedTime();
    data->AutoAdd = row->AuotAdd();
    data->PlayerLevelId = row->PlayerLevelID();
    data->PlayerRenderLevelID = row->PlayerRenderLevelID();
    data->PlayerMoveSpeedId = row->PlayerSpeedID();
    return data;
}

// Position, food type and colour come from the caller. The body curve comes from the current level
// when there is one, so the same racer row can look different from level to level.
std::shared_ptr<KivSpace::PlayerEntityData> EntityDataFactory::PlayerEntityData(int playerId,
                                                                                const engine::Vec3& position,
                                                                                KivSpace::FoodType foodType,
                                                                                KivSpace::MatEnum matEnum) {
    auto data = PlayerEntityData(playerId);
    if (!data) return nullptr;
    data->Position = position;
    data->FoodType = foodType;
    data->MatEnum = matEnum;
    // HasInstance is asked before Instance, and CurrentGame may still be null. Without a game or a
    // level the racer keeps the render level id that the short overload read from its own row.
    const GameBase* game = Game::HasInstance() ? Game::Instance()->CurrentGame.get() : nullptr;
    const DRLevel* level = game ? game->GetCurrentLevel() : nullptr;
    if (level) {
        switch (matEnum) {
            case MatEnum::One:
                data->PlayerRenderLevelID = level->Render1();
                break;
            case MatEnum::Two:
                data->PlayerRenderLevelID = level->Render2();
                break;
            case MatEnum::Three:
                data->PlayerRenderLevelID = level->Render3();
                break;
            case MatEnum::four:
                data->PlayerRenderLevelID = level->Render4();
                break;
            default:
                break;  // other colours keep the Player row's value
        }
    }
    return data;
}

// Resolves the body type for a level and packs it with the owner, the material type and the scale
// numbers. Both curve rows are looked up before the early return, so two missing rows give two
// warnings. A missing scale row is not fatal: the data is still returned, with MinScale and
// MaxScale left at their defaults.
std::shared_ptr<KivSpace::PlayerRenderEntityData> EntityDataFactory::PlayerRenderEntityData(
    int PlayerRenderLevelID, int playerLevel, int level, Entity* player, int serialId) {
    const DRPlayerRenderLevel* render = Row<DRPlayerRenderLevel>(PlayerRenderLevelID);
    if (!render) s_log.Warn("dt null");
    const DRPlayerRenderScale* scale = Row<DRPlayerRenderScale>(playerLevel);
    if (!scale) s_log.Warn("dtscale null");
    if (!render) return nullptr;  // no body type to show: the caller can not go on with it
    const int bodyType = render->GetLevelAt(level);
    auto data = std::make_shared<KivSpace::PlayerRenderEntityData>(bodyType);
    data->Player = engine::Handle<Entity>(player);
    data->SerialId = serialId;
    // The body type doubles as the row id in the material table. Without such a row MatType
    // silently keeps its default.
    if (const DRRenderMat* mat = Row<DRRenderMat>(bodyType)) data->MatType = MatTypeOf(mat->MatType());
    if (scale) {
        // MinScale is the sum of the entries before level, and MaxScale is the entry at level
        // alone. With entries 1.0, 0.2, 0.3 and level 2, MinScale is 1.2 and MaxScale 0.3; at
        // level 0 the sum is 0.
        float sum = 0.0f;
        for (int k = 0; k < level; ++k)
            sum += scale->GetLevelAt(k);
        data->MinScale = sum;
        data->MaxScale = scale->GetLevelAt(level);
    }
    return data;
}

// The id names the render entity to follow, not the UI entity itself; the type is the same
// constant for each call.
std::shared_ptr<KivSpace::PlayerUIEntityData> EntityDataFactory::PlayerUIEntityData(int id) {
    auto data = std::make_shared<KivSpace::PlayerUIEntityData>(PlayerUITypeId);
    data->TargetRenderId = id;
    return data;
}

std::shared_ptr<KivSpace::FoodEntityData> EntityDataFactory::FoodEntityData(
    const std::shared_ptr<FoodsLogic>& logic, const engine::Vec3& position, const engine::Vec3& rotation,
    KivSpace::MatEnum mat, const engine::Vec3& startpos) {
    // Food data is built without a table read, so this call has no null result.
    auto data = std::make_shared<KivSpace::FoodEntityData>(FoodTypeId);
    data->Position = position;
    data->Rotation = engine::math::EulerToQuat(rotation);
    data->MatEnum = mat;
    data->Logic = logic;
    data->StartPos = startpos;
    return data;
}

std::shared_ptr<KivSpace::CheckPlayerEntityData> EntityDataFactory::CheckPlayerEntityData(
    engine::Component* comp, const engine::Vec3& position, const engine::Vec3& rotation, int playerId,
    KivSpace::MatEnum matEnum) {
    // Derives the constructor id from the racer id: racer 101 gives 10101. Call the other overload
    // directly to use a different id.
    return CheckPlayerEntityData(playerId + CheckPlayerTypeOffset, comp, position, rotation, playerId,
                                 matEnum);
}

std::shared_ptr<KivSpace::CheckPlayerEntityData> EntityDataFactory::CheckPlayerEntityData(
    int id, engine::Component* comp, const engine::Vec3& position, const engine::Vec3& rotation,
    int /*playerId*/, KivSpace::MatEnum matEnum) {
    auto data = std::make_shared<KivSpace::CheckPlayerEntityData>(id);
    data->Position = position;
    // The guard faces the other way.
    data->Rotation = engine::math::EulerToQuat(rotation + engine::Vec3(0.0f, 180.0f, 0.0f));
    data->MatEnum = matEnum;
    data->Comp = engine::Handle<engine::Component>(comp);
    return data;
}

// Counts how many level steps exp has strictly passed. With steps 10, 20, 30 and exp 25, the
// remainders are 15, -5 and -35, so the result is 1. Exactly 10 still gives 0, because the
// remainder must be above zero. A missing row also gives 0.
int EntityDataFactory::GetLevelWithExp(int playerLevel, int exp) {
    const DRPlayerLevel* row = Row<DRPlayerLevel>(playerLevel);
    if (!row) return 0;
    int level = 0;
    for (int k = 0; k < DRPlayerLevel::kLevelCount; ++k) {
        exp -= row->GetLevelAt(k);
        if (exp > 0) level = k + 1;
    }
    return level;
}

// Gives the total experience at which the current step ends. With steps 10, 20, 30 and exp 25 it
// adds 10 and 20 and returns 30; exp 10 returns 10, and exp 0 returns 0. Beyond the last step it
// returns the sum of the whole row.
int EntityDataFactory::ExpUpCeil(int playerLevel, int exp) {
    const DRPlayerLevel* row = Row<DRPlayerLevel>(playerLevel);
    if (!row) return 0;
    int sum = 0;
    for (int k = 0; k < DRPlayerLevel::kLevelCount; ++k) {
        // The test comes before the subtraction, so the step that exp runs out in is still added.
        if (exp > 0) sum += row->GetLevelAt(k);
        exp -= row->GetLevelAt(k);
    }
    return sum;
}

float EntityDataFactory::GetScaleWithExp(int playerLevel, int exp) {
    const DRPlayerLevel* row = Row<DRPlayerLevel>(playerLevel);
    int count = 0;
    if (row) {
        for (int k = 0; k < DRPlayerLevel::kLevelCount; ++k) {
            exp -= row->GetLevelAt(k);
            // This keeps the index k, where GetLevelWithExp keeps k + 1. With steps 10, 20, 30 and
            // exp 35, count is 1, and the scale becomes 1.0 plus the first scale entry.
            if (exp > 0) count = k;
        }
    }
    const DRPlayerRenderScale* scale = Row<DRPlayerRenderScale>(playerLevel);
    if (!scale) {
        s_log.Warn("dtscale null");
        return 1.0f;
    }
    float result = 1.0f;
    for (int k = 0; k < count; ++k)
        result += scale->GetLevelAt(k);
    return result;
}

// An empty optional lets the caller tell a missing row from a real speed of 0.
std::optional<float> EntityDataFactory::GetPlayerMoveSpeed(int playerLevel, int level) {
    const DRPlayerRenderMoveSpeed* row = Row<DRPlayerRenderMoveSpeed>(playerLevel);
    if (!row) {
        s_log.Warn("dt null");
        return std::nullopt;
    }
    return row->GetLevelAt(level);
}

std::optional<int> EntityDataFactory::GetPlayerRenderID(int rowIndex, int level) {
    const DRPlayerRenderLevel* row = Row<DRPlayerRenderLevel>(rowIndex);
    if (!row) {
        s_log.Warn("dt null");
        return std::nullopt;
    }
    return row->GetLevelAt(level);
}

float EntityDataFactory::GetCameraScale(int id, int level) {
    const DRCameraScale* row = Row<DRCameraScale>(id);
    // A missing row falls back to 1.0 without a log line, unlike the look-ups above.
    return row ? row->GetLevelAt(level) : 1.0f;
}

}  // namespace KivSpace
