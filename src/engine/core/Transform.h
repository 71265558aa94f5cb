// Position, rotation and scale of a scene object, relative to its parent, with the world values
// derived on demand. World matrices are cached and invalidated down the hierarchy when a local
// value changes, so thousands of resting foods cost nothing per frame.
#pragma once

#include "engine/core/Math.h"

#include <string_view>

namespace engine {

class GameObject;
class Transform;

// Told whenever an object's world matrix changes (its own or a parent's move). The physics world
// listens to the objects that carry colliders, so objects at rest cost it nothing per step.
class TransformListener {
public:
    virtual void OnTransformChanged(Transform& transform) = 0;

protected:
    ~TransformListener() = default;
};

class Transform {
public:
    explicit Transform(GameObject& owner) : m_owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& GetGameObject() const { return *m_owner; }

    // Hierarchy (the objects themselves are owned by their parent object or their scene).
    Transform* Parent() const;
    int ChildCount() const;
    Transform* GetChild(int index) const;
    int SiblingIndex() const;
    // Moves this object under `parent` (null: to the roots of its scene). With keepWorld the
    // world position, rotation and (as far as it can) scale stay as they were.
    void SetParent(Transform* parent, bool keepWorld = true);
    // Child by name, or by a path of names "A/B/C"; null when absent.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;

    // Local values.
    const Vec3& LocalPosition() const { return m_localPosition; }
    const Quat& LocalRotation() const { return m_localRotation; }
    const Vec3& LocalScale() const { return m_localScale; }
    Vec3 LocalEulerAngles() const { return math::QuatToEuler(m_localRotation); }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(math::EulerToQuat(degrees)); }
    void SetLocalScale(const Vec3& s);

    // World values.
    // Inline: most calls find the world values cached (an object read again after its last move).
    Vec3 Position() const { return Vec3(LocalToWorld()[3]); }
    Quat Rotation() const {
        if (m_dirty) Refresh();
        return m_worldRotation;
    }
    Vec3 EulerAngles() const { return math::QuatToEuler(Rotation()); }
    Vec3 LossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetEulerAngles(const Vec3& degrees) { SetRotation(math::EulerToQuat(degrees)); }
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 Forward() const { return Rotation() * math::kForward; }
    Vec3 Right() const { return Rotation() * math::kRight; }
    Vec3 Up() const { return Rotation() * math::kUp; }
    void LookAt(const Vec3& worldTarget, const Vec3& up = math::kUp);
    void Translate(const Vec3& worldDelta) { SetPosition(Position() + worldDelta); }

    const Mat4& LocalToWorld() const {
        if (m_dirty) Refresh();
        return m_localToWorld;
    }
    Mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
    Vec3 TransformPoint(const Vec3& local) const { return Vec3(LocalToWorld() * Vec4(local, 1.0f)); }
    Vec3 InverseTransformPoint(const Vec3& world) const { return Vec3(WorldToLocal() * Vec4(world, 1.0f)); }
    Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }

    // Counts every change of the world matrix; renderers and physics compare it to skip work.
    unsigned Version() const { return m_version; }
    // One listener per object (the physics world's); null to stop listening.
    void SetListener(TransformListener* listener) { m_listener = listener; }
    TransformListener* Listener() const { return m_listener; }

private:
    friend class GameObject;
    void Invalidate();
    // Recomputes the cached world matrix and rotation from the parent's.
    void Refresh() const;

    GameObject* m_owner;
    Vec3 m_localPosition{0.0f};
    Quat m_localRotation = math::Identity();
    Vec3 m_localScale{1.0f};
    mutable Mat4 m_localToWorld{1.0f};
    mutable Quat m_worldRotation = math::Identity();  // cached with the matrix
    mutable bool m_dirty = true;
    unsigned m_version = 0;
    TransformListener* m_listener = nullptr;
};

}  // namespace engine
