#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

#include <algorithm>

namespace engine {

namespace {

// Poses closer than this to the last synced one are not worth a re-sync.
constexpr float kPoseEpsilon = 1e-5f;

bool NearlyEqual(const Vec3& a, const Vec3& b) {
    const Vec3 d = glm::abs(a - b);
    return d.x <= kPoseEpsilon && d.y <= kPoseEpsilon && d.z <= kPoseEpsilon;
}

bool NearlyEqual(const Quat& a, const Quat& b) {
    return std::abs(std::abs(glm::dot(a, b)) - 1.0f) <= 1e-7f;
}

}  // namespace

void PhysicsWorld::Impl::RememberPose(Node& n, const Transform& t, const Transform* parent) {
    n.parent = parent;
    n.parentVersion = parent ? parent->Version() : 0;
    n.localPosition = t.LocalPosition();
    n.localRotation = t.LocalRotation();
    n.localScale = t.LocalScale();
    n.posesAtRemembered = true;
}

void PhysicsWorld::Impl::RememberLocal(Node& n) {
    // A node waiting for its sync keeps what its shapes last saw: the sync compares the
    // transform with it (a collider that goes between a parent's rescale and the step must not
    // make the rescale look like a mere turn).
    if (!n.queued) {
        const Transform& t = n.object->GetTransform();
        RememberPose(n, t, t.Parent());
        // Only a sync knows the world scale that goes with what is remembered here.
        n.scaleKnown = false;
    } else {
        // A collider that came (or was rebuilt) now took its pose from where the node is, not
        // from where it was remembered.
        n.posesAtRemembered = false;
    }
    n.turnInvariant = n.body < 0 && !n.colliders.empty();
    for (int c : n.colliders) {
        const Collider& collider = *slots[static_cast<size_t>(c)].collider;
        if (!collider.TurnInvariant() || collider.Center() != Vec3(0.0f)) n.turnInvariant = false;
    }
}

// True when the node's centred, turn-blind shapes stand where the last sync saw them: same
// parent, unmoved above, same local position.
bool PhysicsWorld::Impl::StillInPlace(const Node& n, const Transform& t) {
    if (!n.turnInvariant || !n.posesAtRemembered) return false;
    const Transform* parent = t.Parent();
    return parent == n.parent && (parent ? parent->Version() : 0) == n.parentVersion &&
           t.LocalPosition() == n.localPosition;
}

// True when the node moved in a way none of its shapes can see: only turned in place.
bool PhysicsWorld::Impl::OnlyTurned(const Node& n) {
    const Transform& t = n.object->GetTransform();
    return StillInPlace(n, t) && t.LocalScale() == n.localScale;
}

void PhysicsWorld::Impl::ComputePose(Slot& s) {
    const Transform& t = s.node->object->GetTransform();
    s.position = t.TransformPoint(s.collider->Center());
    s.rotation = t.Rotation();
}

void PhysicsWorld::Impl::SyncSlot(int index, const Vec3& scale, bool forced, bool poseKept) {
    Slot& s = slots[static_cast<size_t>(index)];
    const bool rescale = !NearlyEqual(scale, s.scale);
    // A rescale fits the shape in place where the shape allows it: the collision object,
    // its broadphase entry and its body's compound keep pointing at the same shape.
    bool resized = false;
    if (rescale && !forced && !s.hullStandIn) resized = s.collider->ResizeShape(scale, s.shape);
    if (resized) {
        s.scale = scale;
    } else if (rescale || forced) {
        s.scale = scale;
        s.collider->BuildShape(scale, s.shape);
        s.hullStandIn.reset();
        s.object->setCollisionShape(s.shape.shape.get());
    }
    const Vec3 oldPosition = s.position;
    const Quat oldRotation = s.rotation;
    if (!poseKept) ComputePose(s);
    const bool shifted = !poseKept && !NearlyEqual(s.position, oldPosition);
    const bool turned = !poseKept && !s.collider->TurnInvariant() && !NearlyEqual(s.rotation, oldRotation);
    if (!rescale && !forced && !shifted && !turned) return;
    // A kept pose is the one the collision object already has.
    if (!poseKept) s.object->setWorldTransform(SlotTransform(s));
    // A collider that code moves about after it arrived (a body that follows its racer, a
    // food in flight) is treated as a kinematic body from then on. Placing it in the frame
    // it arrives, turning or scaling it in place leave it static.
    if (shifted && !s.mobile && markStep > s.arrivalStep) Promote(index);
    const bool newShape = (rescale || forced) && !resized;
    if (s.inDynamics) {
        if (newShape) {
            // A new shape needs a new broadphase entry.
            RemoveFromDynamics(s);
            AddToDynamics(s, index);
        } else if (!s.mobile) {
            // Bullet keeps the bounds of what never sleeps (the kinematic ones) itself, at the
            // start of every step; a resting one sleeps and is told.
            dynamics.updateSingleAabb(s.object.get());
        }
    }
    if (s.body >= 0) {
        Body& b = *bodies[static_cast<size_t>(s.body)];
        if (newShape) {
            RebuildBodyShape(s.body);
        } else if (resized) {
            ResizedInBody(b, index);
        } else if (b.node != s.node && b.compound) {
            // A collider on a child that moved inside its body.
            const auto at = std::find(b.slots.begin(), b.slots.end(), index) - b.slots.begin();
            if (at < b.compound->getNumChildShapes())
                b.compound->updateChildTransform(static_cast<int>(at),
                                                 BodyPose(b).inverse() * SlotTransform(s), true);
        }
    }
    UpdateBounds(index);
    MarkMoved(index);
}

// A slot's shape changed size inside its body's compound: the compound's bounds and the
// body's mass properties follow, as a rebuild of the compound would give them.
void PhysicsWorld::Impl::ResizedInBody(Body& b, int index) {
    if (!b.compound) return;
    const auto at = std::find(b.slots.begin(), b.slots.end(), index) - b.slots.begin();
    // Also refreshes the child's bounds in the compound's own tree.
    if (at < b.compound->getNumChildShapes())
        b.compound->updateChildTransform(
            static_cast<int>(at), BodyPose(b).inverse() * SlotTransform(slots[static_cast<size_t>(index)]),
            false);
    b.compound->recalculateLocalAabb();
    if (!b.inWorld) return;
    if (!b.component->IsKinematic()) {
        btRigidBody& rb = *b.body;
        const float mass = std::max(b.component->Mass(), 1e-4f);
        btVector3 inertia(0, 0, 0);
        rb.getCollisionShape()->calculateLocalInertia(mass, inertia);
        rb.setMassProps(mass, inertia);
        rb.updateInertiaTensor();
    }
    dynamics.updateSingleAabb(b.body.get());
}

void PhysicsWorld::Impl::SyncNode(Node& n) {
    const Transform& t = n.object->GetTransform();
    if (n.body >= 0) {
        Body& b = *bodies[static_cast<size_t>(n.body)];
        if (b.inWorld && t.Version() != b.writtenVersion) {
            // Moved by code, not by the simulation: teleport, keeping the velocity.
            // A kinematic body keeps its last pose as the interpolation start, from which
            // Bullet derives the velocity it pushes dynamic bodies with.
            const btTransform pose = BodyPose(b);
            b.body->setWorldTransform(pose);
            if (!b.component->IsKinematic()) {
                b.body->setInterpolationWorldTransform(pose);
                b.body->activate(true);
            }
            // Awake now (a kinematic body never sleeps): Bullet works out its bounds at the start
            // of the next step, and nothing reads them before.
        }
    }
    // The world scale is the product of the local scales up the tree: unchanged while the node's
    // own local scale and its parent are as the last sync saw them (any change above the parent
    // moves the parent's version).
    const Transform* parent = t.Parent();
    if (!n.scaleKnown || parent != n.parent || (parent ? parent->Version() : 0) != n.parentVersion ||
        t.LocalScale() != n.localScale) {
        n.scale = glm::abs(t.LossyScale());
        n.scaleKnown = true;
    }
    const Vec3 scale = n.scale;
    // Centred shapes that only grew or shrank in place (a food growing in on its spot): their
    // poses would come out bit for bit as they are, so the world matrix is not worked out for
    // them. The translation of a node's matrix does not depend on its own scale.
    const bool poseKept = StillInPlace(n, t) && t.LocalRotation() == n.localRotation;
    for (size_t i = 0; i < n.colliders.size(); ++i)
        SyncSlot(n.colliders[i], scale, false, poseKept);
    // Only the pose: whether the node's shapes can see a turn changes with its colliders and
    // body, and every change of those remembers it anew.
    RememberPose(n, t, parent);
}

void PhysicsWorld::Impl::SyncDirty() {
    for (size_t i = 0; i < dirty.size(); ++i) {
        Node& n = *nodes[static_cast<size_t>(dirty[i])];
        n.queued = false;
        if (!n.alive) {
            freeNodes.push_back(n.index);
            continue;
        }
        const unsigned version = n.object->GetTransform().Version();
        if (version == n.syncedVersion) continue;
        n.syncedVersion = version;
        if (!OnlyTurned(n)) SyncNode(n);
    }
    dirty.clear();
}

}  // namespace engine
