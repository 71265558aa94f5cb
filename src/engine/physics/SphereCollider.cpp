/*
 * Turns a radius and an object's scale into a Bullet sphere, built anew or resized in place; both
 * paths must use the same formula.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/physics/ShapeHolder.h"

#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>

namespace engine {

void SphereCollider::SetRadius(float radius) {
    m_radius = std::max(radius, 0.0f);
    ShapeChanged();
}

void SphereCollider::Read(const Fields& fields) {
    Collider::Read(fields);
    float radius = m_radius;
    if (fields.Get("radius", radius)) {
        if (radius < 0.0f) {
            fields.Error("radius", "a radius cannot be negative");
        } else {
            m_radius = radius;
        }
    }
}

void SphereCollider::BuildShape(const Vec3& scale, physics::ShapeHolder& out) const {
    out.Reset();
    // A sphere cannot stretch, so the largest axis counts: radius 0.5 at scale (1, 3, 2) gives
    // 1.5.
    const float s = std::max({scale.x, scale.y, scale.z});
    // The floor keeps a zero radius or scale from producing a sphere without size.
    out.shape = std::make_unique<btSphereShape>(std::max(m_radius * s, 1e-3f));
}

bool SphereCollider::ResizeShape(const Vec3& scale, physics::ShapeHolder& shape) const {
    // Returns false when the holder has no sphere, which also guards the cast below.
    if (!shape.shape || shape.shape->getShapeType() != SPHERE_SHAPE_PROXYTYPE) return false;
    const float s = std::max({scale.x, scale.y, scale.z});
    static_cast<btSphereShape*>(shape.shape.get())->setUnscaledRadius(std::max(m_radius * s, 1e-3f));
    return true;
}

}  // namespace engine
