// Base of the collider components. A collider gives its object a shape in the physics world:
// solid colliders block characters, carry rigid bodies and stop ray casts; triggers only report
// who touches them (OnTriggerEnter/Stay/Exit on every component of both objects).
//
// Fields read from scene and prefab files, shared by every collider:
//   "center":    [x, y, z] offset of the shape in the object's local space (scaled with it)
//   "isTrigger": true for a trigger volume (default false)
// The component's enabled flag and the object's active flag take the collider in and out of
// the world; the object's layer filters contacts, ray casts and blocking; its world scale
// scales the shape.
//
// The shape is built lazily by the physics world; setters rebuild it in place.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

namespace engine {

class PhysicsWorld;

namespace physics {
struct ShapeHolder;
}

class Collider : public Component {
public:
    enum class Kind { kBox, kSphere, kCapsule, kMesh };

    Collider();
    ~Collider() override;

    virtual Kind ShapeKind() const = 0;

    bool IsTrigger() const { return m_isTrigger; }
    void SetTrigger(bool trigger);
    const Vec3& Center() const { return m_center; }
    void SetCenter(const Vec3& center);

    // True while the collider is in a physics world (enabled, object active, a world exists).
    bool InWorld() const { return m_world != nullptr; }
    PhysicsWorld* World() const { return m_world; }

    // The collider's surface as world-space triangles, fronts outward; spheres and capsules give
    // none (navigation meshes are built from boxes and meshes).
    virtual void AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const;

    void Read(const Fields& fields) override;
    void OnEnable() override;
    void OnDisable() override;

    // Plumbing for the physics world ---------------------------------------------------------------
    // Builds the Bullet shape for an object of this world scale (absolute values).
    virtual void BuildShape(const Vec3& scale, physics::ShapeHolder& out) const = 0;
    // Fits a shape BuildShape made to a new world scale without a new Bullet shape (a food
    // popping in, a body punch-scaling rescale every frame); false when it cannot, and the world
    // then builds a new one. The result equals what BuildShape gives for that scale.
    virtual bool ResizeShape(const Vec3& /*scale*/, physics::ShapeHolder& /*shape*/) const { return false; }
    // A sphere looks the same however its object turns: the world then skips re-syncs of spins.
    virtual bool TurnInvariant() const { return false; }

protected:
    // Setters call this after changing the shape's fields.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    PhysicsWorld* m_world = nullptr;
    int m_slot = -1;
    Vec3 m_center{0.0f};
    bool m_isTrigger = false;
};

// Local-space triangles (fronts outward) of an axis-aligned box of `size` around `center`.
void AppendBoxTriangles(const Vec3& center, const Vec3& size, std::vector<Vec3>& vertices,
                        std::vector<int>& indices);

}  // namespace engine
