// A short-lived trail that flies from a point to a moving target along a swinging path.
#pragma once

#include "kiv/data/Entity.h"

namespace KivSpace {

class FlyTrailEntity : public Entity {
public:
    FlyTrailEntity() { SetTickMask(kTickFixedUpdate); }

    std::shared_ptr<FlyTrailEntityData> Data;
    engine::Vec3 _moveDir{0.0f};
    float _moveSpeed = 0.0f;
    engine::Vec3 _localPosDistance{0.0f};
    float _angle = 0.0f;
    float _angleSpeed = 0.0f;
    engine::Vec3 _nTpos{0.0f};
    engine::Vec2 _rotDir{1.0f, 1.0f};
    float _moveRange = 1.0f;

    void OnShow(const std::any& userData) override;
    void OnHide(bool isShutdown, const std::any& userData) override;
    void FixedUpdate(float dt) override;
};

}  // namespace KivSpace
