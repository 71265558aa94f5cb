/*
 * Keeps a body's settings in fields and forwards them to a Bullet body, which the component can
 * reach only while a physics world holds it. OnEnable asks the world to take the component in, and
 * OnDisable asks it to let go. A new mass or kinematic state goes through the world's RebuildBody,
 * while gravity and drag are pushed into the existing body by ApplySettings. Forces and velocity
 * changes act on dynamic bodies only and wake them.
 */
#include "engine/physics/RigidBody.h"

#include "engine/core/Engine.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {

using physics::ToBt;
using physics::ToVec3;

RigidBody::RigidBody() {
    // The world steps bodies; the component itself never ticks.
    SetTickMask(kTickNone);
}

RigidBody::~RigidBody() {
    // The world's record of a body points back at this component, so it must be dropped before the
    // component's memory goes.
    if (m_world) m_world->RemoveBody(*this);
}

void RigidBody::SetMass(float mass) {
    // Bullet treats zero mass as immovable, so the floor keeps a dynamic body dynamic.
    m_mass = std::max(mass, 1e-4f);
    if (m_world) m_world->RebuildBody(*this);
}

void RigidBody::SetKinematic(bool kinematic) {
    if (m_kinematic == kinematic) return;
    m_kinematic = kinematic;
    if (m_world) m_world->RebuildBody(*this);
}

void RigidBody::SetUseGravity(bool useGravity) {
    m_useGravity = useGravity;
    ApplySettings();
}

void RigidBody::SetDrag(float drag) {
    m_drag = std::max(drag, 0.0f);
    ApplySettings();
}

void RigidBody::SetAngularDrag(float drag) {
    m_angularDrag = std::max(drag, 0.0f);
    ApplySettings();
}

void RigidBody::ApplySettings() {
    // Outside a world the fields alone hold the new values. Inside one, a drag of 1 becomes a
    // damping of 0.5 and a drag of 3 becomes 0.75; since drags are not negative, the result stays
    // below 1.
    if (!m_body || !m_world) return;
    // Bullet's damping d keeps (1 - d) of the velocity per second; drag / (1 + drag) loses the
    // same share per second for any step length.
    m_body->setDamping(m_drag / (1.0f + m_drag), m_angularDrag / (1.0f + m_angularDrag));
    int flags = m_body->getFlags();
    if (m_useGravity) {
        // With the flag set, Bullet's world leaves the body's own gravity alone; clearing it lets
        // later changes of world gravity reach the body.
        flags &= ~BT_DISABLE_WORLD_GRAVITY;
        m_body->setFlags(flags);
        m_body->setGravity(m_kinematic ? btVector3(0, 0, 0) : ToBt(m_world->Gravity()));
    } else {
        m_body->setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
        m_body->setGravity(btVector3(0, 0, 0));
    }
}

void RigidBody::AddForce(const Vec3& force) {
    if (!m_body || m_kinematic) return;
    // Bullet integrates the accumulated force over the next step and then clears it.
    m_body->applyCentralForce(ToBt(force));
    // A sleeping body is not integrated, so without waking it the force would not move it.
    m_body->activate(true);
}

void RigidBody::AddImpulse(const Vec3& impulse) {
    if (!m_body || m_kinematic) return;
    m_body->applyCentralImpulse(ToBt(impulse));
    m_body->activate(true);
}

Vec3 RigidBody::Velocity() const {
    return m_body ? ToVec3(m_body->getLinearVelocity()) : m_startVelocity;
}

void RigidBody::SetVelocity(const Vec3& velocity) {
    // With no Bullet body yet, the value is stored, and Velocity() returns it until there is one.
    if (!m_body) {
        m_startVelocity = velocity;
        return;
    }
    if (m_kinematic) return;
    m_body->setLinearVelocity(ToBt(velocity));
    m_body->activate(true);
}

Vec3 RigidBody::AngularVelocity() const {
    return m_body ? ToVec3(m_body->getAngularVelocity()) : Vec3(0.0f);
}

void RigidBody::SetAngularVelocity(const Vec3& velocity) {
    if (!m_body || m_kinematic) return;
    m_body->setAngularVelocity(ToBt(velocity));
    m_body->activate(true);
}

bool RigidBody::IsSleeping() const {
    return m_body && !m_kinematic && !m_body->isActive();
}

void RigidBody::Sleep() {
    if (m_body && !m_kinematic) m_body->setActivationState(ISLAND_SLEEPING);
}

void RigidBody::WakeUp() {
    if (m_body && !m_kinematic) m_body->activate(true);
}

void RigidBody::Read(const Fields& fields) {
    float value = m_mass;
    if (fields.Get("mass", value)) {
        // Written as a negated comparison so that NaN is rejected along with zero and negatives;
        // the old mass then stays.
        if (!(value > 0.0f)) {
            fields.Error("mass", "a mass must be above zero");
        } else {
            m_mass = value;
        }
    }
    fields.Get("isKinematic", m_kinematic);
    fields.Get("useGravity", m_useGravity);
    value = m_drag;
    if (fields.Get("drag", value)) {
        if (value < 0.0f) {
            fields.Error("drag", "a drag cannot be negative");
        } else {
            m_drag = value;
        }
    }
    value = m_angularDrag;
    if (fields.Get("angularDrag", value)) {
        if (value < 0.0f) {
            fields.Error("angularDrag", "a drag cannot be negative");
        } else {
            m_angularDrag = value;
        }
    }
    fields.Get("velocity", m_startVelocity);
}

void RigidBody::OnEnable() {
    if (PhysicsWorld* world = GetEngine().GetService<PhysicsWorld>()) world->AddBody(*this);
}

void RigidBody::OnDisable() {
    if (m_world) m_world->RemoveBody(*this);
}

}  // namespace engine
