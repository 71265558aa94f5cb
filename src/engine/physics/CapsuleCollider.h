// An upright capsule collider along the object's Y axis. Fields: "radius" (default 0.5) and
// "height" (default 2, the whole length including both caps; never less than the diameter), plus
// the common collider fields. Scale: the radius by the larger of X and Z, the height by Y.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
public:
    Kind ShapeKind() const override { return Kind::kCapsule; }
    float Radius() const { return m_radius; }
    float Height() const { return m_height; }
    void SetRadius(float radius);
    void SetHeight(float height);

    void Read(const Fields& fields) override;
    void BuildShape(const Vec3& scale, physics::ShapeHolder& out) const override;
    bool ResizeShape(const Vec3& scale, physics::ShapeHolder& shape) const override;

private:
    float m_radius = 0.5f;
    float m_height = 2.0f;
};

}  // namespace engine
