#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/physics/Bounds.h"

#include <algorithm>

namespace engine {

namespace {

// Static leaves sit in their tree with some slack, so that an object that sways or spins in place
// (a food turning on its spot) does not reshape the tree every frame.
constexpr float kStaticSlack = 0.1f;
// Leaves per bucket when a resting tree is rebuilt whole.
constexpr int kTreeBucket = 8;
// Most rebalancing passes a step spends on a resting tree; inserts already place leaves well.
constexpr int kIncrementalPasses = 16;

// A grid entry's bounds: the collider's with slack in proportion to its size, so that a food
// growing in on its spot goes back into the grid (and tells the gatherings around it) a few
// times, not every step. The slack stops where the entry would outgrow a column.
void GridBounds(const PhysicsWorld::Impl::Slot& s, btVector3& min, btVector3& max) {
    const btVector3 size = s.aabbMax - s.aabbMin;
    const btScalar room = 0.5f * (physics::RestingGrid::kCell - std::max(size.x(), size.z()));
    const btScalar largest = std::max({size.x(), size.y(), size.z()});
    const btScalar slack = std::min(std::max(kStaticSlack, 0.25f * largest), room);
    const btVector3 pad(slack, slack, slack);
    min = s.aabbMin - pad;
    max = s.aabbMax + pad;
}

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
    if (!s.mobile && s.trigger && physics::RestingGrid::Fits(s.aabbMin, s.aabbMax)) {
        if (s.gridEntry >= 0) {
            const btVector3 oldMin = restingGrid.Min(s.gridEntry);
            const btVector3 oldMax = restingGrid.Max(s.gridEntry);
            if (physics::BoxContains(oldMin, oldMax, s.aabbMin, s.aabbMax)) return;  // within its slack
            btVector3 min;
            btVector3 max;
            GridBounds(s, min, max);
            restingGrid.Update(s.gridEntry, min, max);
            GridChanged(min, max, &oldMin, &oldMax);
        } else {
            LeaveBroadPhase(s);  // out of the trigger tree, if it grew back to a column's width
            btVector3 min;
            btVector3 max;
            GridBounds(s, min, max);
            s.gridEntry = restingGrid.Insert(index, min, max);
            GridChanged(min, max, nullptr, nullptr);
        }
        return;
    }
    if (s.gridEntry >= 0) LeaveBroadPhase(s);  // grown wider than a column, or moving now
    if (s.mobile) {
        if (s.mobileIndex < 0) {
            std::vector<MobileBox>& list = MobileList(s);
            s.mobileIndex = static_cast<int>(list.size());
            list.push_back({s.aabbMin, s.aabbMax, index});
        } else {
            MobileBox& box = MobileList(s)[static_cast<size_t>(s.mobileIndex)];
            box.min = s.aabbMin;
            box.max = s.aabbMax;
        }
        return;
    }
    btDbvtVolume volume = btDbvtVolume::FromMM(s.aabbMin, s.aabbMax);
    btDbvt& tree = StaticTree(s);
    if (!s.leaf) {
        volume.Expand(btVector3(kStaticSlack, kStaticSlack, kStaticSlack));
        ++BooksOf(s).changes;
        s.leaf = tree.insert(volume, reinterpret_cast<void*>(static_cast<intptr_t>(index)));
    } else if (tree.update(s.leaf, volume, kStaticSlack)) {
        // A collider turning or swaying in place stays inside its slack: the tree, and the
        // trigger pass's gatherings from it, stay as they were.
        ++BooksOf(s).changes;
    }
}

void PhysicsWorld::Impl::LeaveBroadPhase(Slot& s) {
    if (s.gridEntry >= 0) {
        GridChanged(restingGrid.Min(s.gridEntry), restingGrid.Max(s.gridEntry), nullptr, nullptr);
        restingGrid.Remove(s.gridEntry);
        s.gridEntry = -1;
    }
    if (s.mobileIndex >= 0) {
        std::vector<MobileBox>& list = MobileList(s);
        list[static_cast<size_t>(s.mobileIndex)] = list.back();
        slots[static_cast<size_t>(list.back().slot)].mobileIndex = s.mobileIndex;
        list.pop_back();
        s.mobileIndex = -1;
    }
    if (s.leaf) {
        StaticTree(s).remove(s.leaf);
        ++BooksOf(s).changes;
        s.leaf = nullptr;
    }
}

void PhysicsWorld::Impl::Promote(int index) {
    Slot& s = slots[static_cast<size_t>(index)];
    LeaveBroadPhase(s);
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
