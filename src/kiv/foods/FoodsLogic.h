// One food spot: where a food lies, whether one can be taken there, and the entity showing it.
// Owned by its row or by the public pool; food entities refer to it weakly.
#pragma once

#include "engine/core/Math.h"
#include "kiv/data/ContactInterfaces.h"

#include <memory>

namespace KivSpace {

class FoodsLogic : public IFoodType, public std::enable_shared_from_this<FoodsLogic> {
public:
    FoodsLogic(IFoodType* owner, const engine::Vec3& pos, const engine::Vec3& rot)
        : FoodType(owner), Position(pos), Rotation(rot) {}

    IFoodType* FoodType;    // the owner: a row or the public pool (which outlive their spots)
    engine::Vec3 Position;  // world
    engine::Vec3 Rotation;  // world Euler angles in degrees
    bool CanAwake = false;
    bool Empty = true;  // changed only through SetEmpty, which keeps the tally it is counted in
    int RenderId = 0;
    float _autoRefreshTime = 0.0f;

    MatEnum GetMatEnum() const override { return FoodType ? FoodType->GetMatEnum() : MatEnum::None; }
    KivSpace::FoodType GetFoodType() const override {
        return FoodType ? FoodType->GetFoodType() : KivSpace::FoodType::None;
    }
    void RemoveFoodLogic(FoodsLogic&) override {}

    void ShowRender();
    // Public foods: shown at once, flying in from `startPos`.
    void ShowRender(const engine::Vec3& startPos);
    void HideRender();
    void CachedRenderID(int renderid);
    void AwakeRender(bool awake);
    void OnUpdate(float dt);
    void RemoveSelf();
    // Counts the spot in `tally` (its row's count of empty spots) while it is empty, and no longer
    // in the one before; null counts it nowhere.
    void TallyEmptyIn(int* tally);

private:
    void RequestEntity(bool isPublic, const engine::Vec3& startPos);
    void SetEmpty(bool empty);
    int* m_emptyTally = nullptr;
};

}  // namespace KivSpace
