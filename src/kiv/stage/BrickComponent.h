// A brick wall: a checkpoint without a guard. It shows the level it needs; a racer at or above it
// smashes the wall (the bricks fly apart, pushed away from the racer, and the wall is gone two
// seconds later) and pays that many levels; a weaker racer is held for a second and let go.
// Scene fields: those of a checkpoint, and "curve": [t0, w0, t1, w1, ...], the weight of a
// brick's push by its distance from the racer (0 to 1; linear between keys, flat past the ends;
// 1 everywhere without keys). The wall's root carries a trigger the racers' bodies touch; its
// children are the bricks (kinematic rigid bodies until the wall falls) and the "UINumber" label.
#pragma once

#include "engine/core/Handle.h"
#include "kiv/data/ContactInterfaces.h"
#include "kiv/stage/CheckComponent.h"

#include <vector>

namespace engine {
class TextMesh;
class Transform;
}  // namespace engine

namespace KivSpace {

class BrickComponent : public CheckComponent, public ICheck {
public:
    int _targetId = -1;
    engine::Handle<PlayerEntity> _playerEntity;
    std::vector<float> curve;  // key pairs (t, w)
    engine::Handle<engine::TextMesh> _uiNumber;
    engine::Transform* _cachedTransform = nullptr;
    bool _canFight = true;
    bool _smashed = false;  // a smashed wall takes no more fights while its bricks fly
    int _layerMask = -1;    // the layer "Brick"

    void Read(const engine::Fields& fields) override;
    void Start() override;
    void OnDestroy() override;

    bool CanFight() const override { return _canFight; }
    void IsEnableCollider(bool) override {}
    FoodType GetFoodType() const override { return FoodType::Public; }
    int CheckLevel() const override { return CheckNeedLevel; }
    void CheckFadeBack(int, FoodType, KivSpace::MatEnum, const engine::Vec3&) override {}
    void CachedFightPlayer(PlayerEntity* fightPlayer) override;
    CheckComponent* GetCheckComponent() const override { return nullptr; }
    virtual void HideUINode();

    // Pushes every brick with a rigid body away from `pos`, harder for a stronger racer.
    void FallWalls(const engine::Vec3& pos, float playerPower);
    float EvaluateCurve(float t) const;
    // The walls of the loaded scenes that have started (for the auto-player); null once gone.
    static const std::vector<engine::Handle<BrickComponent>>& Walls() { return s_walls; }

protected:
    bool ShowsGuard() const override { return false; }

private:
    engine::Routine ReleaseLater(float seconds);
    engine::Routine GoneLater();
    static inline std::vector<engine::Handle<BrickComponent>> s_walls;
};

}  // namespace KivSpace
