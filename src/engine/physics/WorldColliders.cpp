#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/physics/Collider.h"

#include <algorithm>
#include <vector>

namespace engine {

using physics::kSlotObject;

PhysicsWorld::Impl::Node& PhysicsWorld::Impl::NodeFor(GameObject& object) {
    if (Node* n = FindNode(&object)) return *n;
    int index;
    if (!freeNodes.empty()) {
        index = freeNodes.back();
        freeNodes.pop_back();
    } else {
        index = static_cast<int>(nodes.size());
        nodes.push_back(std::make_unique<Node>());
    }
    Node& n = *nodes[static_cast<size_t>(index)];
    n.impl = this;
    n.object = &object;
    n.index = index;
    n.alive = true;
    n.queued = false;
    n.syncedVersion = object.GetTransform().Version();
    n.colliders.clear();
    n.body = -1;
    n.movers = 0;
    n.scaleKnown = false;
    nodeOf[&object] = &n;
    object.GetTransform().SetListener(&n);
    return n;
}

void PhysicsWorld::Impl::ReleaseNodeIfUnused(Node& n) {
    if (!n.colliders.empty() || n.body >= 0 || n.movers > 0) return;
    if (n.object->GetTransform().Listener() == &n) n.object->GetTransform().SetListener(nullptr);
    nodeOf.erase(n.object);
    n.alive = false;
    n.object = nullptr;
    // A queued node stays queued (the sync skips dead nodes); it is reused only after that.
    if (!n.queued) freeNodes.push_back(n.index);
}

bool PhysicsWorld::Impl::IsMobile(const GameObject* object) const {
    for (const GameObject* o = object; o; o = o->Parent())
        if (const Node* n = FindNode(o); n && (n->body >= 0 || n->movers > 0)) return true;
    return false;
}

int PhysicsWorld::Impl::FindBody(const GameObject* object) const {
    for (const GameObject* o = object; o; o = o->Parent())
        if (const Node* n = FindNode(o); n && n->body >= 0) return n->body;
    return -1;
}

// Takes every collider under `root` out and back in, after a body or a controller came or
// went: which body holds them and whether they are mobile may have changed.
void PhysicsWorld::Impl::ReRegisterUnder(GameObject& root) {
    // The list's buffer is kept between calls (taken, so a nested call is still safe): a body
    // coming or going in play allocates nothing.
    std::vector<Collider*> colliders = std::move(reRegisterScratch);
    root.GetComponentsInChildren(colliders, true);
    for (Collider* c : colliders) {
        if (c->World() != &world) continue;
        world.RemoveCollider(*c);
        world.AddCollider(*c);
    }
    colliders.clear();
    reRegisterScratch = std::move(colliders);
}

// Colliders -----------------------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& collider) {
    if (collider.m_world) return;
    Impl& w = *m_impl;
    Impl::Node& node = w.NodeFor(collider.GetGameObject());
    int index;
    if (!w.freeSlots.empty()) {
        index = w.freeSlots.back();
        w.freeSlots.pop_back();
    } else {
        index = static_cast<int>(w.slots.size());
        w.slots.emplace_back();
    }
    Impl::Slot& s = w.slots[static_cast<size_t>(index)];
    s.collider = &collider;
    s.node = &node;
    s.live = true;
    ++s.generation;
    s.trigger = collider.IsTrigger();
    s.mobile = w.IsMobile(node.object);
    s.body = -1;
    s.owner = -1;
    s.leaf = nullptr;
    s.gridEntry = -1;
    s.mobileIndex = -1;
    s.movedStep = 0;
    s.queriedStep = 0;
    s.arrivalStep = 0;
    const Transform& t = node.object->GetTransform();
    s.scale = glm::abs(t.LossyScale());
    collider.BuildShape(s.scale, s.shape);
    w.ComputePose(s);
    s.object = std::make_unique<btCollisionObject>();
    s.object->setCollisionShape(s.shape.shape.get());
    s.object->setWorldTransform(w.SlotTransform(s));
    s.object->setUserIndex(index);
    s.object->setUserIndex2(kSlotObject);
    s.owner = w.FindBody(node.object);
    // Triggers stay out of the dynamics world; so do colliders that shape a rigid body.
    if (!s.trigger) {
        if (s.owner >= 0) {
            w.AttachToBody(index, s.owner);
        } else {
            w.AddToDynamics(s, index);
        }
    }
    w.UpdateBounds(index);
    w.MarkMoved(index);
    s.arrivalStep = w.markStep;
    node.colliders.push_back(index);
    w.RememberLocal(node);
    collider.m_world = this;
    collider.m_slot = index;
    ++w.activeColliders;
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    if (collider.m_world != this || collider.m_slot < 0) return;
    Impl& w = *m_impl;
    const int index = collider.m_slot;
    Impl::Slot& s = w.slots[static_cast<size_t>(index)];
    // Contacts end silently (see the header): the pairs simply go.
    w.pairs.RemoveAllOf(index);
    w.LeaveBroadPhase(s);
    w.RemoveFromDynamics(s);
    w.DetachFromBody(index);
    s.object.reset();
    s.shape.Reset();
    s.hullStandIn.reset();
    s.live = false;
    ++s.generation;
    s.collider = nullptr;
    Impl::Node& node = *s.node;
    s.node = nullptr;
    node.colliders.erase(std::remove(node.colliders.begin(), node.colliders.end(), index),
                         node.colliders.end());
    w.RememberLocal(node);
    w.ReleaseNodeIfUnused(node);
    w.freeSlots.push_back(index);
    collider.m_world = nullptr;
    collider.m_slot = -1;
    --w.activeColliders;
}

void PhysicsWorld::RebuildCollider(Collider& collider) {
    if (collider.m_world != this) return;
    Impl& w = *m_impl;
    Impl::Slot& s = w.slots[static_cast<size_t>(collider.m_slot)];
    if (s.trigger != collider.IsTrigger()) {
        // Trigger or solid decides where the collider lives: take it out and in again.
        RemoveCollider(collider);
        AddCollider(collider);
        return;
    }
    w.SyncSlot(collider.m_slot, s.scale, true);
    w.RememberLocal(*s.node);
}

// Character movers ---------------------------------------------------------------------------------

void PhysicsWorld::AddMover(GameObject& object) {
    Impl& w = *m_impl;
    Impl::Node& node = w.NodeFor(object);
    if (++node.movers == 1 && node.body < 0) w.ReRegisterUnder(object);
}

void PhysicsWorld::RemoveMover(GameObject& object) {
    Impl& w = *m_impl;
    Impl::Node* node = w.FindNode(&object);
    if (!node || node->movers <= 0) return;
    if (--node->movers == 0 && node->body < 0) {
        ++node->movers;  // keep the node while its colliders re-register
        w.ReRegisterUnder(object);
        --node->movers;
    }
    w.ReleaseNodeIfUnused(*node);
}

}  // namespace engine
