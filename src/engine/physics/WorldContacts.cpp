#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/core/Component.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/Collider.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <algorithm>

namespace engine {

namespace {

struct TouchResult final : btManifoldResult {
    TouchResult(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b)
        : btManifoldResult(a, b) {
        m_closestPointDistanceThreshold = PhysicsWorld::kTouchDistance;
    }
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
        if (depth < PhysicsWorld::kTouchDistance) touched = true;
    }
    bool touched = false;
};

}  // namespace

// Spheres against spheres and boxes (racer and body triggers against foods, stage markers
// and volumes: most pairs of a level) are settled in closed form; the rest go to Bullet.
bool PhysicsWorld::Impl::SphereTouchesBox(const btSphereShape& sphere, const btTransform& sphereAt,
                                          const btBoxShape& box, const btTransform& boxAt) {
    const btVector3 local = boxAt.invXform(sphereAt.getOrigin());
    const btVector3 half = box.getHalfExtentsWithMargin();
    const btVector3 nearest(btClamped(local.x(), -half.x(), half.x()),
                            btClamped(local.y(), -half.y(), half.y()),
                            btClamped(local.z(), -half.z(), half.z()));
    const btScalar r = sphere.getRadius();
    return (local - nearest).length2() <= r * r;
}

// Two boxes (a guard walking through a stage volume) settled where the answer is plain: one's
// centre inside the other's core touches, a gap along a face axis wider than the touch distance
// does not. 1 or 0, or -1 where only the exact distance can tell.
int PhysicsWorld::Impl::BoxesTouchPlainly(const btBoxShape& a, const btTransform& at, const btBoxShape& b,
                                          const btTransform& bt) {
    if (PointInCore(b, bt, at.getOrigin()) || PointInCore(a, at, bt.getOrigin())) return 1;
    if (GapAlongFaces(a, at, b, bt) || GapAlongFaces(b, bt, a, at)) return 0;
    return SeparatingAxes(a, at, b, bt);
}

// The rest of the separating-axis test, over the face normals of both boxes and the cross products
// of their edges. A gap wider than the touch distance along any axis means no touch. Bullet rounds
// a box's corners by its margin, so only the core (the box less its margin) is sure to lie inside
// the shape: cores that overlap clearly along every axis touch. Anything between is left to the
// exact test.
int PhysicsWorld::Impl::SeparatingAxes(const btBoxShape& a, const btTransform& at, const btBoxShape& b,
                                       const btTransform& bt) {
    constexpr btScalar kClear = PhysicsWorld::kTouchDistance + 1e-3f;
    constexpr btScalar kDeep = 1e-3f;
    const btMatrix3x3& ba = at.getBasis();
    const btMatrix3x3& bb = bt.getBasis();
    const btVector3 axesA[3] = {ba.getColumn(0), ba.getColumn(1), ba.getColumn(2)};
    const btVector3 axesB[3] = {bb.getColumn(0), bb.getColumn(1), bb.getColumn(2)};
    const btVector3 outerA = a.getHalfExtentsWithMargin();
    const btVector3 outerB = b.getHalfExtentsWithMargin();
    const btVector3 coreA = a.getHalfExtentsWithoutMargin();
    const btVector3 coreB = b.getHalfExtentsWithoutMargin();
    const btVector3 offset = bt.getOrigin() - at.getOrigin();
    bool coresOverlap = true;
    const auto test = [&](const btVector3& axis) {
        btScalar outer = 0.0f;
        btScalar core = 0.0f;
        for (int i = 0; i < 3; ++i) {
            const btScalar pa = std::abs(axis.dot(axesA[i]));
            const btScalar pb = std::abs(axis.dot(axesB[i]));
            outer += pa * outerA[i] + pb * outerB[i];
            core += pa * coreA[i] + pb * coreB[i];
        }
        const btScalar distance = std::abs(axis.dot(offset));
        if (distance > outer + kClear) return true;
        if (distance > core - kDeep) coresOverlap = false;
        return false;
    };
    for (int i = 0; i < 3; ++i)
        if (test(axesA[i]) || test(axesB[i])) return 0;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            btVector3 axis = axesA[i].cross(axesB[j]);
            // Edges nearly parallel: the face axes already stand for this one.
            if (axis.length2() < 1e-6f) continue;
            axis.normalize();
            if (test(axis)) return 0;
        }
    }
    return coresOverlap ? 1 : -1;
}

bool PhysicsWorld::Impl::PointInCore(const btBoxShape& box, const btTransform& at, const btVector3& point) {
    const btVector3 local = at.invXform(point);
    const btVector3 core = box.getHalfExtentsWithoutMargin();
    return std::abs(local.x()) < core.x() && std::abs(local.y()) < core.y() && std::abs(local.z()) < core.z();
}

// Whether `other` lies farther than the touch distance from `box` along one of box's axes.
bool PhysicsWorld::Impl::GapAlongFaces(const btBoxShape& box, const btTransform& at, const btBoxShape& other,
                                       const btTransform& otherAt) {
    // Well clear of the exact test's own tolerance.
    constexpr btScalar kClear = PhysicsWorld::kTouchDistance + 1e-3f;
    const btMatrix3x3& basis = at.getBasis();
    const btMatrix3x3& otherBasis = otherAt.getBasis();
    const btVector3 half = box.getHalfExtentsWithMargin();
    const btVector3 otherHalf = other.getHalfExtentsWithMargin();
    const btVector3 offset = otherAt.getOrigin() - at.getOrigin();
    for (int i = 0; i < 3; ++i) {
        const btVector3 axis = basis.getColumn(i);
        const btScalar reach = std::abs(axis.dot(otherBasis.getColumn(0))) * otherHalf.x() +
                               std::abs(axis.dot(otherBasis.getColumn(1))) * otherHalf.y() +
                               std::abs(axis.dot(otherBasis.getColumn(2))) * otherHalf.z();
        if (std::abs(axis.dot(offset)) > half[i] + reach + kClear) return true;
    }
    return false;
}

bool PhysicsWorld::Impl::Touch(const Slot& a, const Slot& b) {
    const btCollisionObject* oa = a.object.get();
    const btCollisionObject* ob = b.object.get();
    const btCollisionShape* sa = oa->getCollisionShape();
    const btCollisionShape* sb = ob->getCollisionShape();
    const int ta = sa->getShapeType();
    const int tb = sb->getShapeType();
    if (ta == SPHERE_SHAPE_PROXYTYPE && tb == SPHERE_SHAPE_PROXYTYPE) {
        const btScalar r = static_cast<const btSphereShape*>(sa)->getRadius() +
                           static_cast<const btSphereShape*>(sb)->getRadius();
        return (oa->getWorldTransform().getOrigin() - ob->getWorldTransform().getOrigin()).length2() <= r * r;
    }
    if (ta == SPHERE_SHAPE_PROXYTYPE && tb == BOX_SHAPE_PROXYTYPE)
        return SphereTouchesBox(*static_cast<const btSphereShape*>(sa), oa->getWorldTransform(),
                                *static_cast<const btBoxShape*>(sb), ob->getWorldTransform());
    if (ta == BOX_SHAPE_PROXYTYPE && tb == BOX_SHAPE_PROXYTYPE) {
        const int plain = BoxesTouchPlainly(*static_cast<const btBoxShape*>(sa), oa->getWorldTransform(),
                                            *static_cast<const btBoxShape*>(sb), ob->getWorldTransform());
        if (plain >= 0) return plain == 1;
    }
    if (ta == BOX_SHAPE_PROXYTYPE && tb == SPHERE_SHAPE_PROXYTYPE)
        return SphereTouchesBox(*static_cast<const btSphereShape*>(sb), ob->getWorldTransform(),
                                *static_cast<const btBoxShape*>(sa), oa->getWorldTransform());
    btCollisionObjectWrapper wa(nullptr, oa->getCollisionShape(), oa, oa->getWorldTransform(), -1, -1);
    btCollisionObjectWrapper wb(nullptr, ob->getCollisionShape(), ob, ob->getWorldTransform(), -1, -1);
    btCollisionAlgorithm* algorithm =
        dispatcher.findAlgorithm(&wa, &wb, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
    if (!algorithm) return false;
    TouchResult result(&wa, &wb);
    algorithm->processCollision(&wa, &wb, dynamics.getDispatchInfo(), &result);
    algorithm->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(algorithm);
    return result.touched;
}

bool PhysicsWorld::Impl::BoundsOverlap(const Slot& a, const Slot& b) {
    const float t = PhysicsWorld::kTouchDistance;
    return a.aabbMin.x() <= b.aabbMax.x() + t && b.aabbMin.x() <= a.aabbMax.x() + t &&
           a.aabbMin.y() <= b.aabbMax.y() + t && b.aabbMin.y() <= a.aabbMax.y() + t &&
           a.aabbMin.z() <= b.aabbMax.z() + t && b.aabbMin.z() <= a.aabbMax.z() + t;
}

void PhysicsWorld::Impl::Consider(int ai, int bi) {
    if (ai == bi) return;
    const Slot& a = slots[static_cast<size_t>(ai)];
    const Slot& b = slots[static_cast<size_t>(bi)];
    if (!b.live) return;
    if (!a.trigger && !b.trigger) return;
    if (a.node == b.node) return;
    if (a.owner >= 0 && a.owner == b.owner) return;
    // Two moved colliders: the one with the smaller slot speaks for the pair.
    if (b.movedStep == step && bi < ai) return;
    if (!LayersCollide(a.node->object->Layer(), b.node->object->Layer())) return;
    if (!BoundsOverlap(a, b)) return;
    if (!Touch(a, b)) return;
    bool created = false;
    pairs.Touch(ai, bi, step, created);
}

namespace {

// How far beyond its bounds a moving collider gathers the resting leaves it may meet soon: a racer
// crosses it in a few steps, and a step walks a short list instead of two trees.
constexpr btScalar kNearbyReach = 1.0f;
// The room one gathering is sure to find (the world reserves many times this).
constexpr size_t kNearbyMost = 2048;

}  // namespace

// Gathers the resting colliders within reach of `volume` unless the last gathering still holds:
// the trees are unchanged, the grid did not change around it and `volume` lies inside the
// gathered one. They are kept in slot order, so what a mover meets comes in that order whatever
// the trees' shapes.
void PhysicsWorld::Impl::NearbyResting(Slot& s, int index, const btDbvtVolume& volume) {
    const bool withSolid = s.trigger;
    if (s.nearbyEpoch == nearbyEpoch && !s.nearbyStale && s.nearbyTriggerVersion == triggerBooks.version &&
        s.nearbyWithSolid == withSolid && (!withSolid || s.nearbySolidVersion == solidBooks.version) &&
        s.nearbyVolume.Contain(volume))
        return;
    if (nearbySlots.size() + kNearbyMost > nearbySlots.capacity()) {
        nearbySlots.clear();
        gatherers.clear();
        ++nearbyEpoch;  // every other gathering pointed into the emptied list
    }
    if (s.nearbyEpoch != nearbyEpoch) gatherers.push_back(index);
    s.nearbyEpoch = nearbyEpoch;
    s.nearbyStale = false;
    s.nearbySolidVersion = solidBooks.version;
    s.nearbyTriggerVersion = triggerBooks.version;
    s.nearbyWithSolid = withSolid;
    s.nearbyVolume = volume;
    s.nearbyVolume.Expand(btVector3(kNearbyReach, kNearbyReach, kNearbyReach));
    s.nearbyBegin = static_cast<uint32_t>(nearbySlots.size());
    const auto take = [this](int slot) { nearbySlots.push_back(slot); };
    // The resting solid tree holds no triggers: a solid collider has nothing to meet there.
    if (withSolid) contactStack.Overlaps(staticTree, s.nearbyVolume, take);
    contactStack.Overlaps(staticTriggerTree, s.nearbyVolume, take);
    restingGrid.Gather(s.nearbyVolume.Mins(), s.nearbyVolume.Maxs(), nearbySlots);
    s.nearbyCount = static_cast<uint32_t>(nearbySlots.size()) - s.nearbyBegin;
    std::sort(nearbySlots.begin() + s.nearbyBegin, nearbySlots.end());
}

// A grid entry came, grew or went within [min, max] (it was within [oldMin, oldMax] before, when
// given): the gatherings it newly reaches must be made again. One it leaves may keep it: the
// pass checks every gathered collider's bounds, and one that went makes its gatherings stale.
void PhysicsWorld::Impl::GridChanged(const btVector3& min, const btVector3& max, const btVector3* oldMin,
                                     const btVector3* oldMax) {
    const btDbvtVolume now = btDbvtVolume::FromMM(min, max);
    for (size_t i = 0; i < gatherers.size();) {
        Slot& g = slots[static_cast<size_t>(gatherers[i])];
        if (!g.live || !g.mobile || g.nearbyEpoch != nearbyEpoch) {
            g.nearbyEpoch = 0;  // back in the list when it gathers again
            gatherers[i] = gatherers.back();
            gatherers.pop_back();
            continue;
        }
        if (!g.nearbyStale && Intersect(g.nearbyVolume, now) &&
            !(oldMin && Intersect(g.nearbyVolume, btDbvtVolume::FromMM(*oldMin, *oldMax))))
            g.nearbyStale = true;
        ++i;
    }
}

void PhysicsWorld::Impl::FindContacts() {
    for (size_t i = 0; i < moved.size(); ++i) {
        const int index = moved[i];
        Slot& s = slots[static_cast<size_t>(index)];
        if (!s.live || s.movedStep != step || s.queriedStep == step) continue;
        s.queriedStep = step;
        const auto consider = [this, index](int other) { Consider(index, other); };
        // A hair wider than the pass's own test, which has the last word.
        const btVector3 pad(kTouchDistance + 1e-3f, kTouchDistance + 1e-3f, kTouchDistance + 1e-3f);
        const btVector3 lo = s.aabbMin - pad;
        const btVector3 hi = s.aabbMax + pad;
        mobileMet.clear();
        const auto meet = [&](const std::vector<MobileBox>& list) {
            for (const MobileBox& box : list)
                if (box.slot != index && physics::BoxesOverlap(box.min, box.max, lo, hi))
                    mobileMet.push_back(box.slot);
        };
        meet(mobileTriggers);
        if (s.trigger) meet(mobileSolids);  // two solids never meet here
        if (mobileMet.size() > 1) std::sort(mobileMet.begin(), mobileMet.end());
        for (int other : mobileMet)
            consider(other);
        if (s.mobile) {
            const btVector3 touch(kTouchDistance, kTouchDistance, kTouchDistance);
            NearbyResting(s, index, btDbvtVolume::FromMM(s.aabbMin - touch, s.aabbMax + touch));
            for (uint32_t k = 0; k < s.nearbyCount; ++k) {
                const int other = nearbySlots[s.nearbyBegin + k];
                const Slot& o = slots[static_cast<size_t>(other)];
                if (physics::BoxesOverlap(o.aabbMin, o.aabbMax, lo, hi)) consider(other);
            }
        }
    }
    moved.clear();
}

void PhysicsWorld::Impl::CollectEvents() {
    events.clear();
    for (int i = 0; i < pairs.Size();) {
        physics::TriggerPairs::Pair& p = pairs.At(i);
        const Slot& a = slots[static_cast<size_t>(p.a)];
        const Slot& b = slots[static_cast<size_t>(p.b)];
        Event e{p.a, p.b, a.generation, b.generation, Event::kStay};
        if (p.touchedStep == step) {
            e.kind = p.fresh ? Event::kEnter : Event::kStay;
            p.fresh = false;
            ++i;
        } else if (a.movedStep == step || b.movedStep == step) {
            // One side moved and the shapes no longer touch.
            e.kind = Event::kExit;
            pairs.RemoveAt(i);
        } else {
            // Neither side moved: still touching.
            ++i;
        }
        events.push_back(e);
    }
}

void PhysicsWorld::Impl::DeliverTo(const Event& e, bool toA) {
    if (!SlotValid(e.a, e.genA) || !SlotValid(e.b, e.genB)) return;
    const Slot& self = slots[static_cast<size_t>(toA ? e.a : e.b)];
    GameObject& object = *self.node->object;
    static constexpr Component::TriggerKind kKinds[] = {Component::kTriggerEnter, Component::kTriggerStay,
                                                        Component::kTriggerExit};
    const Component::TriggerKind kind = kKinds[e.kind];
    // Most objects that touch triggers handle none of their events (a food by a racer, step
    // after step): once their components are known to, the object says so by itself.
    if (object.SilentTriggers() & kind) return;
    // Components live until the end of the frame even when destroyed now, so the list can be
    // walked while the callbacks change it. Those known to ignore this event are left out: the
    // call would do nothing.
    const size_t begin = receivers.size();
    for (const auto& c : object.Components())
        if (c->MayHandleTrigger(kind)) receivers.push_back(c.get());
    if (receivers.size() == begin) {
        object.NoteSilentTriggers(kind);
        return;
    }
    Collider* other = slots[static_cast<size_t>(toA ? e.b : e.a)].collider;
    for (size_t k = begin; k < receivers.size(); ++k) {
        if (!SlotValid(e.a, e.genA) || !SlotValid(e.b, e.genB)) break;
        Component* c = receivers[k];
        if (!c->IsActiveAndEnabled()) continue;
        switch (e.kind) {
            case Event::kEnter:
                c->OnTriggerEnter(*other);
                break;
            case Event::kStay:
                c->OnTriggerStay(*other);
                break;
            case Event::kExit:
                c->OnTriggerExit(*other);
                break;
        }
    }
    receivers.resize(begin);
}

void PhysicsWorld::Impl::Deliver() {
    for (size_t i = 0; i < events.size(); ++i) {
        const Event e = events[i];
        DeliverTo(e, true);
        DeliverTo(e, false);
    }
    events.clear();
}

}  // namespace engine
