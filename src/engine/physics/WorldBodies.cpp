/*
 * Moves solid colliders and rigid bodies in and out of Bullet's dynamics world and copies
 * simulated poses back to the game objects. A solid collider either stands there alone, as a
 * static or kinematic object, or becomes a child in the compound shape of the body that owns it.
 * Attaching or detaching a slot rebuilds that compound while the body is out of the world. Adding
 * or removing a body ends by re-registering the colliders below its object, because their owner
 * and mobility follow from it.
 */
#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include <algorithm>

namespace engine {

namespace {

const Logger s_log{"Physics"};

}  // namespace

using physics::kBodyObject;
using physics::kSlotObject;
using physics::ToBt;
using physics::ToQuat;
using physics::ToVec3;

void PhysicsWorld::Impl::AddToDynamics(Slot& s, int index) {
    btCollisionObject& o = *s.object;
    o.setUserIndex(index);
    o.setUserIndex2(kSlotObject);
    if (s.mobile) {
        o.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
        dynamics.addCollisionObject(&o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        // Keeps the object active, so bound updates that skip sleeping objects still reach it.
        o.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        dynamics.addCollisionObject(&o, btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter);
        // Sleeping static objects are skipped by Bullet's per-step bound updates; the world
        // updates them itself when they move.
        o.forceActivationState(ISLAND_SLEEPING);
    }
    s.inDynamics = true;
}

// Does nothing for triggers and body-owned slots, which never set inDynamics, so RemoveCollider
// can call it for every slot.
void PhysicsWorld::Impl::RemoveFromDynamics(Slot& s) {
    if (!s.inDynamics) return;
    dynamics.removeCollisionObject(s.object.get());
    s.inDynamics = false;
}

void PhysicsWorld::Impl::RemoveBodyFromWorld(Body& b) {
    if (!b.inWorld) return;
    dynamics.removeRigidBody(b.body.get());
    b.inWorld = false;
}

// Expects the body out of the world with its final shape set: flags, mass and inertia are settled
// before Bullet files it.
void PhysicsWorld::Impl::AddBodyToWorld(Body& b, int index) {
    btRigidBody& rb = *b.body;
    rb.setUserIndex(index);
    rb.setUserIndex2(kBodyObject);
    const bool kinematic = b.component->IsKinematic();
    // Bullet's setMassProps also raises the static flag at zero mass, so flags left from an
    // earlier kinematic spell are cleared first.
    int flags = rb.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    // Without colliders the body carries only the placeholder shape, which must not push anything.
    if (b.slots.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    rb.setCollisionFlags(flags);
    btVector3 inertia(0, 0, 0);
    if (kinematic) {
        rb.setMassProps(0.0f, inertia);
    } else {
        // Bullet takes zero mass as static. A Mass() of 0 becomes 0.0001, so the inverse mass
        // stays above zero, which RebuildBody uses to recognise a dynamic body.
        const float mass = std::max(b.component->Mass(), 1e-4f);
        rb.getCollisionShape()->calculateLocalInertia(mass, inertia);
        rb.setMassProps(mass, inertia);
    }
    rb.updateInertiaTensor();
    dynamics.addRigidBody(&rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    if (kinematic) {
        rb.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // Forced, because Bullet's plain setter will not leave DISABLE_DEACTIVATION, and a body
        // that was kinematic until now would never sleep.
        rb.forceActivationState(ACTIVE_TAG);
        rb.setDeactivationTime(0.0f);
    }
    // Comes after addRigidBody, which gives a dynamic body the world's gravity and would overwrite
    // a value set earlier.
    b.component->ApplySettings();
    b.inWorld = true;
}

// Rebuilds a body's compound from its slots and puts it back into the world.
void PhysicsWorld::Impl::RebuildBodyShape(int index) {
    Body& b = *bodies[static_cast<size_t>(index)];
    RemoveBodyFromWorld(b);
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.slots.size()));
    // Child poses are relative to the body: unrotated, a body at x = 10 with a collider at x = 12
    // gets a child at x = 2.
    const btTransform bodyInverse = BodyPose(b).inverse();
    const bool dynamic = !b.component->IsKinematic();
    for (int slotIndex : b.slots) {
        Slot& s = slots[static_cast<size_t>(slotIndex)];
        btCollisionShape* shape = s.shape.shape.get();
        if (dynamic && shape->isConcave()) {
            if (!s.hullStandIn) {
                s_log.Debug("'{}': a moving rigid body cannot use a triangle mesh; its convex hull stands in",
                            s.node->object->Name());
                // The vertices are a flat run of x, y, z floats: 24 floats make 8 points, 12 bytes
                // apart.
                auto hull = std::make_unique<btConvexHullShape>(s.shape.vertices.data(),
                                                                static_cast<int>(s.shape.vertices.size() / 3),
                                                                static_cast<int>(3 * sizeof(float)));
                hull->setMargin(0.01f);
                s.hullStandIn = std::move(hull);
            }
            shape = s.hullStandIn.get();
        }
        compound->addChildShape(bodyInverse * SlotTransform(s), shape);
    }
    // The new shape is set before the old compound is destroyed below, so the body never points at
    // a freed shape.
    b.body->setCollisionShape(
        compound->getNumChildShapes() > 0 ? static_cast<btCollisionShape*>(compound.get()) : &placeholder);
    b.compound = std::move(compound);
    AddBodyToWorld(b, index);
}

void PhysicsWorld::Impl::AttachToBody(int slotIndex, int bodyIndex) {
    Slot& s = slots[static_cast<size_t>(slotIndex)];
    s.body = bodyIndex;
    bodies[static_cast<size_t>(bodyIndex)]->slots.push_back(slotIndex);
    RebuildBodyShape(bodyIndex);
}

// RemoveCollider calls this before it resets the slot's shape, so the rebuilt compound no longer
// refers to it.
void PhysicsWorld::Impl::DetachFromBody(int slotIndex) {
    Slot& s = slots[static_cast<size_t>(slotIndex)];
    if (s.body < 0) return;
    Body& b = *bodies[static_cast<size_t>(s.body)];
    b.slots.erase(std::remove(b.slots.begin(), b.slots.end(), slotIndex), b.slots.end());
    const int bodyIndex = s.body;
    s.body = -1;
    s.hullStandIn.reset();
    if (b.live) RebuildBodyShape(bodyIndex);
}

void PhysicsWorld::Impl::WriteBackBodies() {
    for (const auto& bp : bodies) {
        Body& b = *bp;
        // Kinematic bodies follow their objects rather than drive them, and a sleeping body has no
        // new pose to write.
        if (!b.live || !b.inWorld || b.component->IsKinematic() || !b.body->isActive()) continue;
        const btTransform& pose = b.body->getWorldTransform();
        Transform& t = b.node->object->GetTransform();
        t.SetPositionAndRotation(ToVec3(pose.getOrigin()), ToQuat(pose.getRotation()));
        b.writtenVersion = t.Version();
    }
}

// Bodies -------------------------------------------------------------------------------------------

void PhysicsWorld::AddBody(RigidBody& body) {
    if (body.m_world) return;
    Impl& w = *m_impl;
    GameObject& object = body.GetGameObject();
    Impl::Node& node = w.NodeFor(object);
    if (node.body >= 0) {
        s_log.Warn("'{}' has more than one rigid body; only the first one simulates it", object.Name());
        // The extra body keeps a null m_world, so a later RemoveBody on it returns at once.
        return;
    }
    int index;
    if (!w.freeBodies.empty()) {
        index = w.freeBodies.back();
        w.freeBodies.pop_back();
    } else {
        index = static_cast<int>(w.bodies.size());
        w.bodies.push_back(std::make_unique<Impl::Body>());
        // Every body may be freed at once: freeing one in play then never grows the list.
        w.freeBodies.reserve(w.bodies.capacity());
    }
    Impl::Body& b = *w.bodies[static_cast<size_t>(index)];
    b.component = &body;
    b.node = &node;
    b.live = true;
    b.inWorld = false;
    b.slots.clear();
    b.writtenVersion = ~0u;
    // Mass and shape here are provisional; RebuildBodyShape sets the real ones. With no motion
    // state, poses are read straight from the body.
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &w.placeholder);
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setWorldTransform(w.BodyPose(b));
    // Bullet derives a kinematic body's velocity from this transform; left at the origin, a body
    // placed at x = 50 would seem to have leapt there.
    b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
    node.body = index;
    w.RememberLocal(node);
    body.m_world = this;
    body.m_body = b.body.get();
    body.m_index = index;
    if (!body.IsKinematic()) ++w.dynamicBodies;
    w.RebuildBodyShape(index);
    // Needs m_body set and the mass in place. RemoveBody stores the last linear velocity in the
    // same field, so a body put back resumes its motion.
    if (glm::dot(body.m_startVelocity, body.m_startVelocity) > 0.0f) body.SetVelocity(body.m_startVelocity);
    // Colliders already in the world under this object now belong to the body and move with it.
    w.ReRegisterUnder(object);
}

void PhysicsWorld::RemoveBody(RigidBody& body) {
    if (body.m_world != this || body.m_index < 0) return;
    Impl& w = *m_impl;
    const int index = body.m_index;
    Impl::Body& b = *w.bodies[static_cast<size_t>(index)];
    body.m_startVelocity = ToVec3(b.body->getLinearVelocity());
    w.RemoveBodyFromWorld(b);
    b.live = false;
    for (int slot : b.slots) {
        // Cleared here so that re-registering finds no owner in DetachFromBody and does not touch
        // the freed body.
        w.slots[static_cast<size_t>(slot)].body = -1;
        w.slots[static_cast<size_t>(slot)].hullStandIn.reset();
    }
    b.slots.clear();
    if (!body.IsKinematic()) --w.dynamicBodies;
    Impl::Node& node = *b.node;
    // Must precede the re-registration, whose FindBody and IsMobile would otherwise still find
    // this body.
    node.body = -1;
    w.RememberLocal(node);
    body.m_world = nullptr;
    body.m_body = nullptr;
    body.m_index = -1;
    GameObject& object = *node.object;
    b.body.reset();
    b.compound.reset();
    b.component = nullptr;
    b.node = nullptr;
    w.freeBodies.push_back(index);
    // Its colliders stand on their own again, in the world as static or mobile colliders. The
    // node stays alive while they are re-registered.
    ++node.movers;
    w.ReRegisterUnder(object);
    --node.movers;
    w.ReleaseNodeIfUnused(node);
}

void PhysicsWorld::RebuildBody(RigidBody& body) {
    if (body.m_world != this || body.m_index < 0) return;
    Impl& w = *m_impl;
    // Read before the rebuild changes the mass: it tells how the body was counted. A body of mass
    // 2 turned kinematic goes from 0.5 to 0, and dynamicBodies drops by one.
    const bool wasDynamic = w.bodies[static_cast<size_t>(body.m_index)]->body->getInvMass() > 0.0f;
    w.RebuildBodyShape(body.m_index);
    if (wasDynamic && body.IsKinematic()) --w.dynamicBodies;
    if (!wasDynamic && !body.IsKinematic()) ++w.dynamicBodies;
}

}  // namespace engine
