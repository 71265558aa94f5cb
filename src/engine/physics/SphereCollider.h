// A sphere collider. Fields: "radius" (default 0.5), plus the common collider fields. A scaled
// object scales the radius by its largest axis.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
public:
    Kind ShapeKind() const override { return Kind::kSphere; }
    float Radius() const { return m_radius; }
    void SetRadius(float radius);

    void Read(const Fields& fields) override;
    void BuildShape(const Vec3& scale, physics::ShapeHolder& out) const override;
    bool ResizeShape(const Vec3& scale, physics::ShapeHolder& shape) const override;
    bool TurnInvariant() const override { return true; }

private:
    float m_radius = 0.5f;
};

}  // namespace engine
