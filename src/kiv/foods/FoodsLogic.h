// One food spot: where a food lies, whether one can be taken there, and the entity showing it.
// Owned by its row or by the public pool; food entities refer to it weakly.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/SlotBits.h"
#include "kiv/data/ContactInterfaces.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace KivSpace {

// The empty spots of one row, by their place in it: the row's refresh pass visits only these,
// in the order of the row.
class EmptySpots {
public:
    int Count() const { return m_count; }
    void Set(size_t slot, bool empty);
    // The first empty slot from `from` on, or `end` if none is before it.
    size_t Next(size_t from, size_t end) const { return m_bits.Next(from, end); }
    void Clear();

private:
    int m_count = 0;
    engine::SlotBits m_bits;
};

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
    // The same with the game's refresh time already looked up (a row passes it to all its spots).
    void OnUpdate(float dt, float autoRefreshTime);
    void RemoveSelf();
    // Counts the spot in `set` (its row's empty spots, at `slot`) while it is empty, and no longer
    // in the one before; null counts it nowhere.
    void TallyEmptyIn(EmptySpots* set, size_t slot = 0);

private:
    void RequestEntity(bool isPublic, const engine::Vec3& startPos);
    void SetEmpty(bool empty);
    EmptySpots* m_emptyIn = nullptr;
    size_t m_emptySlot = 0;
};

}  // namespace KivSpace
