// A camera point with its own framing: a trigger volume that, when anything enters it, turns
// the level's camera to the custom view with this volume's pose. The pose stays after leaving,
// until some other call asks for a different view port.
//
// File fields: "m_PositionLerp" [0.1], "m_RotationLerp" [0.1], "m_RotationX" (degrees, arm
// pitch) [0.1], "m_RotationY" (degrees, rig yaw) [0.1], "m_TargetPoint" (unscaled camera point
// offset) [0, 0, 0].
#pragma once

#include "engine/core/Component.h"
#include "kiv/data/ContactInterfaces.h"

namespace KivSpace {

class GameViewPortComponent : public engine::Component, public ICustomViewPort {
public:
    GameViewPortComponent() { SetTickMask(kTickNone); }

    float m_PositionLerp = 0.1f;
    float m_RotationLerp = 0.1f;
    float m_RotationX = 0.1f;
    float m_RotationY = 0.1f;
    engine::Vec3 m_TargetPoint{0.0f};

    engine::Vec3 TargetPoint() const override { return m_TargetPoint; }
    float RotationY() const override { return m_RotationY; }
    float RotationX() const override { return m_RotationX; }
    float RotationLerp() const override { return m_RotationLerp; }
    float PositionLerp() const override { return m_PositionLerp; }

    // Every collider counts, racers of any kind and loose objects alike.
    void OnTriggerEnter(engine::Collider& other) override;
    void Read(const engine::Fields& fields) override;
};

}  // namespace KivSpace
