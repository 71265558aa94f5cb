/*
 * Turns a radius and a total height into a Bullet capsule for a given world scale. The setters
 * clamp negatives to zero and then call ShapeChanged, while Read reports a negative and keeps the
 * earlier value. BuildShape and ResizeShape both measure through CapsuleSize, so a refitted
 * capsule equals a new one.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/physics/ShapeHolder.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <algorithm>
#include <new>
#include <typeinfo>

namespace engine {

void CapsuleCollider::SetRadius(float radius) {
    m_radius = std::max(radius, 0.0f);
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    m_height = std::max(height, 0.0f);
    ShapeChanged();
}

void CapsuleCollider::Read(const Fields& fields) {
    Collider::Read(fields);
    float value = m_radius;
    if (fields.Get("radius", value)) {
        if (value < 0.0f) {
            fields.Error("radius", "a radius cannot be negative");
        } else {
            m_radius = value;
        }
    }
    value = m_height;
    if (fields.Get("height", value)) {
        if (value < 0.0f) {
            fields.Error("height", "a height cannot be negative");
        } else {
            m_height = value;
        }
    }
}

namespace {
// Bullet measures the straight part between the two cap centres.
void CapsuleSize(float radius, float height, const Vec3& scale, float& r, float& straight) {
    r = std::max(radius * std::max(scale.x, scale.z), 1e-3f);
    // Both caps come off the scaled height: radius 0.5 and height 2 leave 1 at scale 1, but at
    // scale (2, 1, 1) r is 1 and nothing is left, which makes a sphere.
    straight = std::max(height * scale.y - 2.0f * r, 0.0f);
}
}  // namespace

void CapsuleCollider::BuildShape(const Vec3& scale, physics::ShapeHolder& out) const {
    out.Reset();
    float radius, straight;
    CapsuleSize(m_radius, m_height, scale, radius, straight);
    out.shape = std::make_unique<btCapsuleShape>(radius, straight);
}

bool CapsuleCollider::ResizeShape(const Vec3& scale, physics::ShapeHolder& shape) const {
    // Only Bullet's upright capsule itself, not one of its axis variants.
    if (!shape.shape || typeid(*shape.shape) != typeid(btCapsuleShape)) return false;
    float radius, straight;
    CapsuleSize(m_radius, m_height, scale, radius, straight);
    auto* capsule = static_cast<btCapsuleShape*>(shape.shape.get());
    // Rebuilding in the same storage keeps the holder's pointer valid; the exact type test above
    // ensures that the new object fits.
    capsule->~btCapsuleShape();
    new (capsule) btCapsuleShape(radius, straight);
    return true;
}

}  // namespace engine
