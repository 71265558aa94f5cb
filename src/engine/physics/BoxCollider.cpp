#include "engine/physics/BoxCollider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/ShapeHolder.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include <algorithm>
#include <new>

namespace engine {

namespace {
// Bullet keeps its collision margin inside the box; thin boxes get a thinner margin so that the
// box keeps its size.
void FitBox(btBoxShape& box, const Vec3& halfExtents) {
    const Vec3 h = glm::max(halfExtents, Vec3(1e-3f));
    // Constructed anew in its own storage: the same box a new shape would be, no allocation.
    box.~btBoxShape();
    new (&box) btBoxShape(physics::ToBt(h));
    const float smallest = std::min({h.x, h.y, h.z});
    if (smallest < 2.0f * box.getMargin()) box.setMargin(smallest * 0.5f);
}

std::unique_ptr<btCollisionShape> MakeBox(const Vec3& halfExtents) {
    auto box = std::make_unique<btBoxShape>(btVector3(1, 1, 1));
    FitBox(*box, halfExtents);
    return box;
}
}  // namespace

void BoxCollider::SetSize(const Vec3& size) {
    m_size = glm::max(size, Vec3(0.0f));
    ShapeChanged();
}

void BoxCollider::Read(const Fields& fields) {
    Collider::Read(fields);
    Vec3 size = m_size;
    if (fields.Get("size", size)) {
        if (size.x < 0.0f || size.y < 0.0f || size.z < 0.0f) {
            fields.Error("size", "a box size cannot be negative");
        } else {
            m_size = size;
        }
    }
}

void BoxCollider::BuildShape(const Vec3& scale, physics::ShapeHolder& out) const {
    out.Reset();
    out.shape = MakeBox(m_size * scale * 0.5f);
}

bool BoxCollider::ResizeShape(const Vec3& scale, physics::ShapeHolder& shape) const {
    if (!shape.shape || shape.shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    FitBox(*static_cast<btBoxShape*>(shape.shape.get()), m_size * scale * 0.5f);
    return true;
}

void BoxCollider::AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    const size_t first = vertices.size();
    AppendBoxTriangles(Center(), m_size, vertices, indices);
    const Mat4& m = GetTransform().LocalToWorld();
    for (size_t i = first; i < vertices.size(); ++i)
        vertices[i] = Vec3(m * Vec4(vertices[i], 1.0f));
}

}  // namespace engine
