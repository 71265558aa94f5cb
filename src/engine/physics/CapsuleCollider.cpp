#include "engine/physics/CapsuleCollider.h"

#include "engine/physics/ShapeHolder.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <algorithm>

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

void CapsuleCollider::BuildShape(const Vec3& scale, physics::ShapeHolder& out) const {
    out.Reset();
    const float radius = std::max(m_radius * std::max(scale.x, scale.z), 1e-3f);
    const float height = m_height * scale.y;
    // Bullet measures the straight part between the two cap centres.
    out.shape = std::make_unique<btCapsuleShape>(radius, std::max(height - 2.0f * radius, 0.0f));
}

}  // namespace engine
