// A rigid body: puts its object under the physics world's control. Its shape is made of the solid
// (non-trigger) colliders on its object and on its children (down to a child with a rigid body of
// its own). A dynamic body is simulated and writes its pose back to its Transform after every
// step; a kinematic body follows its Transform and pushes dynamic bodies aside. Either kind makes
// the colliders under it mobile, so they meet triggers (see PhysicsWorld).
// Moving the object's Transform from code teleports the body (its velocity is kept).
//
// Fields: "mass" (default 1), "isKinematic" (false), "useGravity" (true), "drag" (0: the share
// of velocity lost per second is drag / (1 + drag), as a damping), "angularDrag" (0.05),
// "velocity" [x, y, z] (the starting velocity).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class btRigidBody;

namespace engine {

class PhysicsWorld;

class RigidBody final : public Component {
public:
    RigidBody();
    ~RigidBody() override;

    float Mass() const { return m_mass; }
    void SetMass(float mass);
    bool IsKinematic() const { return m_kinematic; }
    // Switching to dynamic hands the body to the simulation at once (bricks that fall apart).
    void SetKinematic(bool kinematic);
    bool UseGravity() const { return m_useGravity; }
    void SetUseGravity(bool useGravity);
    float Drag() const { return m_drag; }
    void SetDrag(float drag);
    float AngularDrag() const { return m_angularDrag; }
    void SetAngularDrag(float drag);

    // A force over the next physics step: the velocity changes by force / mass x step length
    // (the default force mode). Ignored on kinematic bodies.
    void AddForce(const Vec3& force);
    // An instant change of momentum: the velocity changes by impulse / mass.
    void AddImpulse(const Vec3& impulse);
    Vec3 Velocity() const;
    void SetVelocity(const Vec3& velocity);
    Vec3 AngularVelocity() const;  // radians per second
    void SetAngularVelocity(const Vec3& velocity);

    // A body at rest for a while stops being simulated until something touches or pushes it.
    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    void Read(const Fields& fields) override;
    void OnEnable() override;
    void OnDisable() override;

    // Plumbing for the physics world.
    btRigidBody* BulletBody() const { return m_body; }
    // Pushes mass-independent settings (gravity, damping) to the Bullet body.
    void ApplySettings();

private:
    friend class PhysicsWorld;

    PhysicsWorld* m_world = nullptr;
    btRigidBody* m_body = nullptr;  // owned by the world while in it
    int m_index = -1;
    float m_mass = 1.0f;
    bool m_kinematic = false;
    bool m_useGravity = true;
    float m_drag = 0.0f;
    float m_angularDrag = 0.05f;
    Vec3 m_startVelocity{0.0f};  // kept while out of a world
};

}  // namespace engine
