#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>

namespace engine {

namespace {

// Static leaves sit in their tree with some slack, so that an object that sways or spins in place
// (a food turning on its spot) does not reshape the tree every frame.
constexpr float kStaticSlack = 0.1f;
// A moving collider's leaf is this much larger than its bounds all round, so that a racer
// (a tenth of a metre or two a step) goes back into the tree every few steps, not every step.
// What the tree finds is checked against the exact bounds, and visited in slot order.
constexpr float kMobileSlack = 0.25f;
// Leaves per bucket when a resting tree is rebuilt whole.
constexpr int kTreeBucket = 8;
// Most rebalancing passes a step spends on a resting tree; inserts already place leaves well.
constexpr int kIncrementalPasses = 16;

}  // namespace

void PhysicsWorld::Impl::UpdateBounds(int index) {
    Slot& s = slots[static_cast<size_t>(index)];
    const btCollisionShape& shape = *s.shape.shape;
    const btTransform& at = s.object->getWorldTransform();
    if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        // Most moving colliders are spheres (racers' triggers, foods in flight): Bullet's own
        // bounds of a sphere, without the virtual calls.
        const btScalar r = static_cast<const btSphereShape&>(shape).getRadius();
        const btVector3 extent(r, r, r);
        s.aabbMin = at.getOrigin() - extent;
        s.aabbMax = at.getOrigin() + extent;
    } else {
        shape.getAabb(at, s.aabbMin, s.aabbMax);
    }
    btDbvtVolume volume = btDbvtVolume::FromMM(s.aabbMin, s.aabbMax);
    btDbvt& tree = s.mobile ? mobileTree : StaticTree(s);
    if (!s.leaf) {
        if (s.mobile) {
            volume.Expand(btVector3(kMobileSlack, kMobileSlack, kMobileSlack));
        } else {
            volume.Expand(btVector3(kStaticSlack, kStaticSlack, kStaticSlack));
            ++BooksOf(s).changes;
        }
        s.leaf = tree.insert(volume, reinterpret_cast<void*>(static_cast<intptr_t>(index)));
        if (s.mobile && !s.trigger) ++mobileSolids;
    } else if (s.mobile) {
        tree.update(s.leaf, volume, kMobileSlack);
    } else if (tree.update(s.leaf, volume, kStaticSlack)) {
        // A food growing in on its spot stays inside its slack: the tree, and the trigger pass's
        // gatherings from it, stay as they were.
        ++BooksOf(s).changes;
    }
}

void PhysicsWorld::Impl::Promote(int index) {
    Slot& s = slots[static_cast<size_t>(index)];
    if (s.leaf) StaticTree(s).remove(s.leaf);
    ++BooksOf(s).changes;
    s.leaf = nullptr;
    s.mobile = true;
    if (s.inDynamics) {
        RemoveFromDynamics(s);
        AddToDynamics(s, index);
    }
}

// Incremental inserts leave a lopsided tree: a level's worth of foods put in one by one is
// rebuilt once, later changes are smoothed a little at a time.
void PhysicsWorld::Impl::RebalanceStaticTree() {
    const auto rebalance = [](btDbvt& tree, RestingBooks& books) {
        if (books.changes == 0) return;
        ++books.version;
        // A whole rebuild only when the changes since the last step outnumber twice the leaves
        // (a tree emptied and filled again): rows of foods come and go every few steps (taken,
        // refilled, a racer changing stage), inserts place their leaves well enough, and a few
        // incremental passes keep up with the rest at a fraction of the cost.
        if (books.changes > 2 * tree.m_leaves) {
            // Below its bucket size Bullet rebuilds bottom-up, which is cubic in the leaves
            // (milliseconds for a hundred foods); small buckets keep the rebuild n log n.
            tree.optimizeTopDown(kTreeBucket);
        } else {
            tree.optimizeIncremental(std::min(books.changes, kIncrementalPasses));
        }
        books.changes = 0;
    };
    rebalance(staticTree, solidBooks);
    rebalance(staticTriggerTree, triggerBooks);
}

}  // namespace engine
