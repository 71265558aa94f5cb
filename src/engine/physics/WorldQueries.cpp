#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/physics/Bounds.h"
#include "engine/physics/Collider.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

using physics::ToBt;
using physics::ToVec3;

// Takes the place of Bullet's contact manifold writer and keeps just the deepest contact of one
// shape pair. Overlap is a negative depth and deepest starts at 0, so touching or separated points
// are dropped: depths of -0.02, -0.05 and 0.01 leave -0.05 with its normal.
struct PenetrationResult final : btManifoldResult {
    PenetrationResult(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b)
        : btManifoldResult(a, b) {}
    void addContactPoint(const btVector3& normalOnB, const btVector3&, btScalar depth) override {
        if (depth >= deepest) return;
        // Bullet's normal points from the manifold's second body to its first; the algorithm may
        // have taken our two shapes the other way round.
        const bool swapped = m_manifoldPtr && m_manifoldPtr->getBody0() != m_body0Wrap->getCollisionObject();
        deepest = depth;
        normal = swapped ? -normalOnB : normalOnB;
    }
    btScalar deepest = 0.0f;
    btVector3 normal{0, 0, 0};
};

// Where the segment from `from` to `to` enters a box, as a fraction of the way, and the normal of
// the face it enters by. A segment that starts inside (or on) the box does not hit it, as in
// Bullet's convex ray test; unlike that iterative test this one lands on the face exactly.
bool RayEntersBox(const btBoxShape& box, const btTransform& at, const btVector3& from, const btVector3& to,
                  btScalar& fraction, btVector3& normal) {
    // Bullet stores a box shrunk by its collision margin; adding the margin back gives the faces
    // their real position.
    const btVector3 half = box.getHalfExtentsWithMargin();
    const btVector3 a = at.invXform(from);
    const btVector3 d = at.invXform(to) - a;
    // Slab test: enter is the latest entry over the axes and leave the earliest exit, both limited
    // to the segment by starting at 0 and 1. With half extent 1 and a ray along x from 3 to -1, d
    // is -4, near is (1 - 3) / -4 = 0.5 and far is 1, so the hit is at 0.5 with normal +x.
    btScalar enter = 0.0f;
    btScalar leave = 1.0f;
    int axis = -1;
    btScalar side = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) {
            if (std::abs(a[i]) >= half[i]) return false;  // parallel to this slab, outside it
            continue;
        }
        const btScalar near = ((d[i] > 0.0f ? -half[i] : half[i]) - a[i]) / d[i];
        const btScalar far = ((d[i] > 0.0f ? half[i] : -half[i]) - a[i]) / d[i];
        // The comparison is strict against an initial 0, so a start inside or on the box leaves
        // axis at -1, which is reported below as no hit.
        if (near > enter) {
            enter = near;
            axis = i;
            side = d[i] > 0.0f ? -1.0f : 1.0f;
        }
        leave = std::min(leave, far);
        if (enter > leave) return false;
    }
    if (axis < 0) return false;
    fraction = enter;
    // The basis column is the box's own axis in world space; side turns it against the motion.
    normal = at.getBasis().getColumn(axis) * side;
    return true;
}

// A null ignore excludes nothing. Otherwise the transform hierarchy decides, so colliders on
// descendants are skipped too.
bool Ignored(const PhysicsWorld::Impl::Slot& s, const GameObject* ignore) {
    return ignore && s.node->object->GetTransform().IsChildOf(ignore->GetTransform());
}

// How far beyond a query's bounds a gathering of resting solid leaves reaches: a racer crosses it
// in a few steps, and its casts and sweeps of those steps filter one short list.
constexpr btScalar kGatherReach = 1.0f;

// Bounds around a box of local bounds [boxMin, boxMax] swept from `from` to `to`, wide enough that
// every leaf Bullet's slab test (btRayAabb2) lets through overlaps them. That test works in
// parameters along the ray, so its rounding grows with the coordinates and the length; the room
// given here is hundreds of times the worst of it.
btDbvtVolume SweepReach(const btVector3& from, const btVector3& to, const btVector3& boxMin,
                        const btVector3& boxMax) {
    const auto largest = [](const btVector3& v) {
        return std::max(std::max(std::abs(v.x()), std::abs(v.y())), std::abs(v.z()));
    };
    const btScalar room = 1e-4f * (1.0f + largest(from) + largest(to) + largest(boxMin) + largest(boxMax));
    const btVector3 pad(room, room, room);
    btVector3 lo = from;
    lo.setMin(to);
    btVector3 hi = from;
    hi.setMax(to);
    return btDbvtVolume::FromMM(lo + boxMin - pad, hi + boxMax + pad);
}

// Collects the slots of the leaves a walk passes.
struct LeafCollector final : btDbvt::ICollide {
    explicit LeafCollector(std::vector<int>& out) : slots(out) {}
    void Process(const btDbvtNode* leaf) override { slots.push_back(physics::SlotOf(leaf)); }
    std::vector<int>& slots;
};

// The trees change shape as colliders come, move, grow and go, and as they are rebalanced, so
// what they find is visited in slot order: a query's answer (a tie between two hits, a sum of
// pushes) never depends on how a tree happens to be built.
template <typename Visit>
void VisitInSlotOrder(std::vector<int>& slots, Visit& visit) {
    std::sort(slots.begin(), slots.end());
    for (int slot : slots)
        visit(slot);
    slots.clear();
}

// Calls visit(slot) for every leaf whose bounds a box of local bounds [boxMin, boxMax]
// touches on its way from `from` to `to` (a ray when the box is empty).
template <typename Visit>
void SweepLeaves(const PhysicsWorld::Impl& w, const btVector3& from, const btVector3& to,
                 const btVector3& boxMin, const btVector3& boxMax, bool withTriggers, Visit&& visit) {
    btVector3 direction = to - from;
    const btScalar length = direction.length();
    if (length > 1e-9f) {
        direction /= length;
    } else {
        direction = btVector3(0, -1, 0);
    }
    const btVector3 inverse(direction[0] == 0.0f ? BT_LARGE_FLOAT : 1.0f / direction[0],
                            direction[1] == 0.0f ? BT_LARGE_FLOAT : 1.0f / direction[1],
                            direction[2] == 0.0f ? BT_LARGE_FLOAT : 1.0f / direction[2]);
    unsigned signs[3] = {inverse[0] < 0.0f, inverse[1] < 0.0f, inverse[2] < 0.0f};
    LeafCollector collect(w.querySlots);
    const bool finite = std::abs(inverse[0]) <= BT_LARGE_FLOAT && std::abs(inverse[1]) <= BT_LARGE_FLOAT &&
                        std::abs(inverse[2]) <= BT_LARGE_FLOAT;
    // Whether bounds [min, max] lie on the way; where the slab test could overflow, the shape
    // test alone decides.
    const auto onTheWay = [&](const btVector3& min, const btVector3& max) {
        const btVector3 bounds[2] = {min - boxMax, max - boxMin};
        btScalar tmin = 1.0f;
        return !finite || btRayAabb2(from, inverse, signs, bounds, tmin, 0.0f, length);
    };
    const auto movingOnTheWay = [&](const std::vector<PhysicsWorld::Impl::MobileBox>& list) {
        for (const PhysicsWorld::Impl::MobileBox& box : list)
            if (onTheWay(box.min, box.max)) w.querySlots.push_back(box.slot);
    };
    // The queries let triggers they are blind to go without a trace.
    movingOnTheWay(w.mobileSolids);
    if (withTriggers) movingOnTheWay(w.mobileTriggers);
    VisitInSlotOrder(w.querySlots, visit);
    // The walk lets a leaf through when it and every node above it pass the slab test. A node's
    // bounds hold its children's, and the test's arithmetic is monotonic in the bounds while it
    // stays finite, so a leaf that passes has ancestors that pass; it also lies within `reach`,
    // and so among the leaves gathered around it (kept in slot order). The gathered leaves that
    // pass are the walk's. A direction so close to an axis that its inverse is huge (but not Bullet's
    // stand-in for zero) could overflow, and takes the walk.
    const btDbvtVolume reach = SweepReach(from, to, boxMin, boxMax);
    if (finite) {
        for (const btDbvtNode* leaf : w.RestingSolidNear(reach)) {
            if (Intersect(leaf->volume, reach) && onTheWay(leaf->volume.Mins(), leaf->volume.Maxs()))
                visit(physics::SlotOf(leaf));
        }
    } else {
        w.staticTree.rayTestInternal(w.staticTree.m_root, from, to, inverse, signs, length, boxMin, boxMax,
                                     w.rayStack, collect);
        VisitInSlotOrder(w.querySlots, visit);
    }
    if (withTriggers) {
        w.staticTriggerTree.rayTestInternal(w.staticTriggerTree.m_root, from, to, inverse, signs, length,
                                            boxMin, boxMax, w.rayStack, collect);
        // The grid's triggers around the way, through the same slab test as the tree's leaves.
        w.queryGrid.clear();
        w.restingGrid.Gather(reach.Mins(), reach.Maxs(), w.queryGrid);
        for (const int slot : w.queryGrid) {
            const PhysicsWorld::Impl::Slot& s = w.slots[static_cast<size_t>(slot)];
            if (onTheWay(s.aabbMin, s.aabbMax)) w.querySlots.push_back(slot);
        }
        VisitInSlotOrder(w.querySlots, visit);
    }
}

template <typename Visit>
void OverlapLeaves(const PhysicsWorld::Impl& w, const btVector3& aabbMin, const btVector3& aabbMax,
                   bool withTriggers, Visit&& visit) {
    const btDbvtVolume volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
    const auto collect = [&w](int slot) { w.querySlots.push_back(slot); };
    const auto within = [&](const std::vector<PhysicsWorld::Impl::MobileBox>& list) {
        for (const PhysicsWorld::Impl::MobileBox& box : list)
            if (physics::BoxesOverlap(box.min, box.max, aabbMin, aabbMax)) collect(box.slot);
    };
    within(w.mobileSolids);
    if (withTriggers) within(w.mobileTriggers);
    VisitInSlotOrder(w.querySlots, visit);
    // A leaf overlaps `volume` only where every node above it does: the gathered leaves that
    // overlap it are the ones the walk would find, in slot order.
    for (const btDbvtNode* leaf : w.RestingSolidNear(volume))
        if (Intersect(leaf->volume, volume)) visit(physics::SlotOf(leaf));
    if (withTriggers) {
        w.queryStack.Overlaps(w.staticTriggerTree, volume, collect);
        w.restingGrid.Gather(aabbMin, aabbMax, w.querySlots);
        VisitInSlotOrder(w.querySlots, visit);
    }
}

}  // namespace

const std::vector<const btDbvtNode*>& PhysicsWorld::Impl::RestingSolidNear(const btDbvtVolume& volume) const {
    for (const Gathering& g : gatherings)
        if (g.version == solidBooks.version && g.changes == solidBooks.changes && g.volume.Contain(volume))
            return g.leaves;
    Gathering& g = gatherings[nextGathering];
    nextGathering = (nextGathering + 1) % gatherings.size();
    g.version = solidBooks.version;
    g.changes = solidBooks.changes;
    g.volume = volume;
    g.volume.Expand(btVector3(kGatherReach, kGatherReach, kGatherReach));
    g.leaves.clear();
    queryStack.Leaves(staticTree, g.volume, g.leaves);
    std::sort(g.leaves.begin(), g.leaves.end(), [](const btDbvtNode* a, const btDbvtNode* b) {
        return physics::SlotOf(a) < physics::SlotOf(b);
    });
    return g.leaves;
}

// The direction need not be unit length. On false, hit is left untouched.
bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                           RaycastHit& hit, TriggerQuery triggers) const {
    Impl& w = *m_impl;
    const float length = glm::length(direction);
    // Written as a negation so that a NaN distance is refused along with zero and negative ones.
    if (length < 1e-9f || !(maxDistance > 0.0f)) return false;
    w.SyncDirty();
    const Vec3 dir = direction / length;
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * maxDistance);
    btTransform fromT(btQuaternion::getIdentity(), from);
    btTransform toT(btQuaternion::getIdentity(), to);
    btCollisionWorld::ClosestRayResultCallback closest(from, to);
    int best = -1;
    SweepLeaves(w, from, to, btVector3(0, 0, 0), btVector3(0, 0, 0), triggers == TriggerQuery::kInclude,
                [&](int slot) {
                    const Impl::Slot& s = w.slots[static_cast<size_t>(slot)];
                    if (!s.live || (s.trigger && triggers == TriggerQuery::kIgnore)) return;
                    const int layer = s.node->object->Layer();
                    // The range check comes before the shift because shifting by a negative amount
                    // is undefined. A mask of binary 101 accepts layers 0 and 2 and refuses 1.
                    if (layer < 0 || layer >= LayerTable::kCount || !((layerMask >> layer) & 1u)) return;
                    const btCollisionObject* before = closest.m_collisionObject;
                    const btCollisionShape* shape = s.object->getCollisionShape();
                    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
                        // Every racer casts at the ground boxes every step: in closed form.
                        btScalar fraction;
                        btVector3 normal;
                        if (RayEntersBox(*static_cast<const btBoxShape*>(shape),
                                         s.object->getWorldTransform(), from, to, fraction, normal) &&
                            fraction < closest.m_closestHitFraction) {
                            // The closest-hit callback overwrites its result without comparing
                            // distances outside debug assertions, so the fraction has to be tested
                            // before this point.
                            btCollisionWorld::LocalRayResult result(s.object.get(), nullptr, normal,
                                                                    fraction);
                            closest.addSingleResult(result, true);
                        }
                    } else {
                        btCollisionWorld::rayTestSingle(fromT, toT, s.object.get(), shape,
                                                        s.object->getWorldTransform(), closest);
                    }
                    // The callback knows collision objects, not slots. A changed object pointer
                    // means this slot supplied the nearest hit so far.
                    if (closest.m_collisionObject != before) best = slot;
                });
    if (best < 0 || !closest.hasHit()) return false;
    hit.point = ToVec3(closest.m_hitPointWorld);
    btVector3 normal = closest.m_hitNormalWorld;
    if (normal.length2() > 0.0f) normal.normalize();
    hit.normal = ToVec3(normal);
    // The segment is maxDistance long, so a fraction of 0.25 over 20 units is a distance of 5.
    hit.distance = closest.m_closestHitFraction * maxDistance;
    hit.collider = w.slots[static_cast<size_t>(best)].collider;
    return true;
}

namespace {
struct SweepCallback final : btCollisionWorld::ConvexResultCallback {
    // Must be set before the sweep, as it has no initial value. With zero motion the test below
    // turns down every surface, so a sweep that goes nowhere reports no hit.
    btVector3 motion;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
    const btCollisionObject* object = nullptr;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // Motion is in world space, so the normal must be too before the two are compared.
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A surface the shape leaves or slides along does not stop it.
        if (n.dot(motion) >= -1e-4f * motion.length()) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        normal = n;
        // For convex sweeps Bullet puts a world-space point in this field, despite its name.
        point = r.m_hitPointLocal;
        object = r.m_hitCollisionObject;
        return r.m_hitFraction;
    }
};
}  // namespace

bool PhysicsWorld::SweepCapsule(const Vec3& from, const Vec3& to, float radius, float height,
                                uint32_t layerMask, const GameObject* ignore, SweepHit& hit) const {
    Impl& w = *m_impl;
    w.SyncDirty();
    btCapsuleShape& capsule = w.queryCapsule;
    w.queryCapsule.Set(radius, std::max(height - 2.0f * radius, 0.0f));
    const btTransform fromT(btQuaternion::getIdentity(), ToBt(from));
    const btTransform toT(btQuaternion::getIdentity(), ToBt(to));
    btVector3 boxMin;
    btVector3 boxMax;
    capsule.getAabb(btTransform::getIdentity(), boxMin, boxMax);
    SweepCallback callback;
    callback.motion = toT.getOrigin() - fromT.getOrigin();
    int best = -1;
    SweepLeaves(w, fromT.getOrigin(), toT.getOrigin(), boxMin, boxMax, false, [&](int slot) {
        const Impl::Slot& s = w.slots[static_cast<size_t>(slot)];
        if (!s.live || s.trigger || Ignored(s, ignore)) return;
        const int layer = s.node->object->Layer();
        if (layer < 0 || layer >= LayerTable::kCount || !((layerMask >> layer) & 1u)) return;
        const btCollisionObject* before = callback.object;
        btCollisionWorld::objectQuerySingle(&capsule, fromT, toT, s.object.get(),
                                            s.object->getCollisionShape(), s.object->getWorldTransform(),
                                            callback, 0.0f);
        if (callback.object != before) best = slot;
    });
    if (best < 0) return false;
    hit.fraction = callback.m_closestHitFraction;
    btVector3 n = callback.normal;
    if (n.length2() > 0.0f) n.normalize();
    hit.normal = ToVec3(n);
    hit.point = ToVec3(callback.point);
    hit.collider = w.slots[static_cast<size_t>(best)].collider;
    return true;
}

Vec3 PhysicsWorld::CapsulePenetration(const Vec3& center, float radius, float height, uint32_t layerMask,
                                      const GameObject* ignore) const {
    Impl& w = *m_impl;
    w.SyncDirty();
    btCapsuleShape& capsule = w.queryCapsule;
    w.queryCapsule.Set(radius, std::max(height - 2.0f * radius, 0.0f));
    btCollisionObject& probe = w.queryProbe;
    probe.setCollisionShape(&capsule);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    btVector3 aabbMin;
    btVector3 aabbMax;
    capsule.getAabb(probe.getWorldTransform(), aabbMin, aabbMax);
    btVector3 push(0, 0, 0);
    OverlapLeaves(w, aabbMin, aabbMax, false, [&](int slot) {
        const Impl::Slot& s = w.slots[static_cast<size_t>(slot)];
        if (!s.live || s.trigger || Ignored(s, ignore)) return;
        const int layer = s.node->object->Layer();
        if (layer < 0 || layer >= LayerTable::kCount || !((layerMask >> layer) & 1u)) return;
        const btCollisionObject* other = s.object.get();
        btCollisionObjectWrapper wa(nullptr, &capsule, &probe, probe.getWorldTransform(), -1, -1);
        btCollisionObjectWrapper wb(nullptr, other->getCollisionShape(), other, other->getWorldTransform(),
                                    -1, -1);
        btCollisionAlgorithm* algorithm =
            w.dispatcher.findAlgorithm(&wa, &wb, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
        if (!algorithm) return;
        PenetrationResult result(&wa, &wb);
        algorithm->processCollision(&wa, &wb, w.dynamics.getDispatchInfo(), &result);
        algorithm->~btCollisionAlgorithm();
        w.dispatcher.freeCollisionAlgorithm(algorithm);
        if (result.deepest < 0.0f) push += result.normal * -result.deepest;
    });
    return ToVec3(push);
}

}  // namespace engine
