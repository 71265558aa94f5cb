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
    ~Transform();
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

    // Changes with every change of the world matrix (its own or a parent's move) and never comes
    // back to an earlier value; renderers and physics compare it to skip work.
    unsigned Version() const { return m_dirty ? VersionFromParents() : m_cachedVersion; }
    // One listener per object (the physics world's); null to stop listening.
    void SetListener(TransformListener* listener);
    TransformListener* Listener() const { return m_listener; }

private:
    friend class GameObject;
    void Invalidate();
    void MarkDirty();
    // Recomputes the cached world matrix and rotation from the parent's.
    void Refresh() const;
    unsigned VersionFromParents() const;
    // Kept by GameObject as the object leaves or joins a parent: the version stays where it was
    // and the parents' counts of listeners below them follow.
    void Detaching();
    void Attached(unsigned versionBefore);
    void AddListenersAbove(int delta);
    // glm::inverse(LocalToWorld()), kept for the parents of objects set in world space.
    const Mat4& InverseOfWorld() const;
    // The same as InverseTransformPoint(world).
    Vec3 ToLocal(const Vec3& world) const { return Vec3(InverseOfWorld() * Vec4(world, 1.0f)); }

    GameObject* m_owner;
    Vec3 m_localPosition{0.0f};
    Quat m_localRotation = math::Identity();
    Vec3 m_localScale{1.0f};
    mutable Mat4 m_localToWorld{1.0f};
    mutable Quat m_worldRotation = math::Identity();  // cached with the matrix
    mutable bool m_dirty = true;
    // A move changes the world matrix of the whole subtree, but only this object's own count
    // goes up: an object's version is the sum of its own and its parents' counts, computed
    // when asked while dirty and kept from the last Refresh while clean. So a subtree that is
    // already dirty need not be walked again unless it holds listeners.
    unsigned m_ownVersion = 0;
    mutable unsigned m_cachedVersion = 0;
    int m_listenersBelow = 0;                     // this object's listener and its descendants'
    mutable unsigned char m_knownInverse = 0xff;  // where InverseOfWorld last kept it; none yet
    TransformListener* m_listener = nullptr;
};

}  // namespace engine
