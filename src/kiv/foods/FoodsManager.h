// The registry of food rows per stage and of the public pool: the level reader registers rows
// and spots, computer racers ask it which food to run to, racers wake their rows as they change
// stage and drop lost foods into the pool.
#pragma once

#include "engine/core/Handle.h"
#include "kiv/data/SharedTypes.h"
#include "kiv/foods/FoodsRowComponent.h"
#include "kiv/game/SingletonMono.h"

#include <utility>
#include <vector>

namespace KivSpace {

class FoodsManager : public SingletonMono<FoodsManager> {
public:
    using RowList = std::vector<engine::Handle<FoodsRowComponent>>;

    FoodsManager() { SetTickMask(kTickUpdate); }

    // Stage keys in insertion order; empty before the first Init and after ClearAllCached.
    std::vector<std::pair<KivSpace::StageIndex, RowList>> RowComponents;
    KivSpace::PublicFoods PublicFoods;

    void Init();
    void CachedRowComponent(FoodsRowComponent& foodsRow, KivSpace::StageIndex stage);
    void AddRowCompFoods(const engine::Vec3& pos, const engine::Vec3& rot, int index,
                         KivSpace::StageIndex stage);
    FoodsLogic* GetFoodsLogic(FoodType type, int playerLevel, KivSpace::StageIndex stage);
    bool FoodsIsEmpty(FoodType type, KivSpace::StageIndex stage);
    void ProducePublicFood(const engine::Vec3& pos, const engine::Vec3& rot, const engine::Vec3& startpos) {
        PublicFoods.AddPublicFood(pos, rot, startpos);
    }
    engine::Vec3 GetPlayerRelivePos(KivSpace::StageIndex stage) const;
    void AwakeStageFoods(KivSpace::StageIndex stage, FoodType type);
    void AwakeStage1Foods();
    void ClearAllCached() override;
    void Update(float dt) override;

    RowList* Rows(KivSpace::StageIndex stage);
    const RowList* Rows(KivSpace::StageIndex stage) const;

private:
    FoodsRowComponent* FirstRowOf(FoodType type, KivSpace::StageIndex stage);
};

}  // namespace KivSpace
