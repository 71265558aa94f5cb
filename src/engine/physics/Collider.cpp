#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Collider::Collider() {
    // Colliders never tick: the physics world hears of their moves through the Transform.
    SetTickMask(kTickNone);
}

Collider::~Collider() {
    if (m_world) m_world->RemoveCollider(*this);
}

void Collider::SetTrigger(bool trigger) {
    if (m_isTrigger == trigger) return;
    m_isTrigger = trigger;
    ShapeChanged();
}

void Collider::SetCenter(const Vec3& center) {
    m_center = center;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (m_world) m_world->RebuildCollider(*this);
}

void Collider::AppendWorldTriangles(std::vector<Vec3>& /*vertices*/, std::vector<int>& /*indices*/) const {}

void Collider::Read(const Fields& fields) {
    fields.Get("center", m_center);
    fields.Get("isTrigger", m_isTrigger);
}

void Collider::OnEnable() {
    if (PhysicsWorld* world = GetEngine().GetService<PhysicsWorld>()) world->AddCollider(*this);
}

void Collider::OnDisable() {
    if (m_world) m_world->RemoveCollider(*this);
}

void AppendBoxTriangles(const Vec3& center, const Vec3& size, std::vector<Vec3>& vertices,
                        std::vector<int>& indices) {
    const Vec3 h = size * 0.5f;
    const int base = static_cast<int>(vertices.size());
    // Corner i has x = +h when bit 0 is set, y when bit 1, z when bit 2.
    for (int i = 0; i < 8; ++i)
        vertices.push_back(center + Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z));
    // Two triangles per face, each wound so that (b-a)x(c-a) points out of the box.
    static constexpr int kFaces[12][3] = {
        {0, 4, 6}, {0, 6, 2},  // -x
        {1, 3, 7}, {1, 7, 5},  // +x
        {0, 1, 5}, {0, 5, 4},  // -y
        {2, 6, 7}, {2, 7, 3},  // +y
        {0, 2, 3}, {0, 3, 1},  // -z
        {4, 5, 7}, {4, 7, 6},  // +z
    };
    for (const auto& f : kFaces)
        for (int k : f)
            indices.push_back(base + k);
}

}  // namespace engine
