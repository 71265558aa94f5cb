// One racer's food spots in one stage (on the stage marker's object), and the pool of public
// foods that racers lost.
#pragma once

#include "engine/core/Component.h"
#include "kiv/data/ContactInterfaces.h"
#include "kiv/foods/FoodsLogic.h"

#include <memory>
#include <vector>

namespace KivSpace {

class FoodsRowComponent : public engine::Component, public IFoodType {
public:
    FoodsRowComponent() { SetTickMask(kTickNone); }
    ~FoodsRowComponent() override;

    KivSpace::FoodType FoodType = KivSpace::FoodType::None;
    // Its spots; added through AddSpot, which counts the empty ones.
    std::vector<std::shared_ptr<FoodsLogic>> CachedFoodLogic;
    KivSpace::MatEnum MatEnum = KivSpace::MatEnum::None;

    KivSpace::FoodType GetFoodType() const override { return FoodType; }
    KivSpace::MatEnum GetMatEnum() const override { return MatEnum; }
    // A row keeps all its spots for the whole level game.
    void RemoveFoodLogic(FoodsLogic&) override {}

    // A random spot if it holds a food, else the first that does; null if none.
    FoodsLogic* GetFoodsLogic();
    bool FoodsIsEmpty() const;
    void AwakeRender(bool awake);
    void OnUpdate(float dt);
    virtual void AddFoodLogic(const engine::Vec3& /*pos*/, const engine::Vec3& /*rot*/) {}
    void CachedMatEnum(int i) { MatEnum = static_cast<KivSpace::MatEnum>(i + 1); }
    void ClearAllCached();
    int EmptySpots() const { return m_emptySpots.Count(); }
    // Whether its spots lie in track order, z never falling along the list (a level's rows do).
    bool SpotsAlongTrack() const { return m_alongTrack; }

    // A row placed in a scene by hand: its object is named with its racer id and its children
    // are its spots.
    void OnEnable() override;

protected:
    // Shows the racer of this row's food type at (x, 0, z), x and z drawn from [-range, range).
    void ShowRacer(float range);
    void AddSpot(std::shared_ptr<FoodsLogic> spot);
    bool m_placedByHand = true;
    bool m_enabledOnce = false;
    // What the last AwakeRender said: every spot of a row that was put to sleep (or never woken)
    // waits without a refresh, so such a row has nothing to count per frame.
    bool m_awake = false;
    bool m_alongTrack = true;
    KivSpace::EmptySpots m_emptySpots;  // spots without their food, which run their refresh clocks
};

class RandomFoodsRowComponent : public FoodsRowComponent {
public:
    RandomFoodsRowComponent() { m_placedByHand = false; }
    void Init(KivSpace::FoodType foodType, bool show);
    void AddFoodLogic(const engine::Vec3& pos, const engine::Vec3& rot) override;
};

class PublicFoods : public IFoodType {
public:
    std::vector<std::shared_ptr<FoodsLogic>> CachedFoodLogic;  // oldest first

    KivSpace::FoodType GetFoodType() const override { return KivSpace::FoodType::Public; }
    KivSpace::MatEnum GetMatEnum() const override { return KivSpace::MatEnum::pub; }
    void RemoveFoodLogic(FoodsLogic& logic) override;

    void AddPublicFood(const engine::Vec3& position, const engine::Vec3& rot, const engine::Vec3& startpos);
    int FoodsCount() const { return static_cast<int>(CachedFoodLogic.size()); }
    FoodsLogic* GetFoodsLogic() { return CachedFoodLogic.empty() ? nullptr : CachedFoodLogic.front().get(); }
    void ClearAllCached() { CachedFoodLogic.clear(); }
    void OnUpdate(float) {}
};

}  // namespace KivSpace
