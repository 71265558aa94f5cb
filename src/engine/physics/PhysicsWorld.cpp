#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

#include <vector>

namespace engine {

namespace {

const Logger s_log{"Physics"};

using physics::ToBt;
using physics::ToQuat;
using physics::ToVec3;

// Contacts, moved colliders and dirty objects a world has room for before its lists grow.
constexpr size_t kContactRoom = 512;
// Resting leaves gathered around the movers over many steps (see NearbyResting).
constexpr size_t kNearbyRoom = 16384;
// Resting solid leaves one query gathering holds before its list grows.
constexpr size_t kGatheringRoom = 1024;

// Bullet's default pools hold 4096 contact manifolds and collision algorithms (some 4 MB);
// a level has a few dozen solid pairs at most, and the pools grow onto the heap if need be.
btDefaultCollisionConstructionInfo SmallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

}  // namespace

PhysicsWorld::Impl::Impl(PhysicsWorld& owner)
    : world(owner),
      configuration(SmallPools()),
      dispatcher(&configuration),
      dynamics(&dispatcher, &broadphase, &solver, &configuration) {
    boxSphere.m_swapped = true;
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
    filter.impl = this;
    dynamics.getPairCache()->setOverlapFilterCallback(&filter);
    // Objects at rest keep their bounds; the world updates those of the ones it moves.
    dynamics.setForceUpdateAllAabbs(false);
    dynamics.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    layerMasks.fill(kAllLayers);
    placeholder.setMargin(0.0f);
    // Room for a busy level's contacts up front, so steps in play do not grow the lists.
    pairs.Reserve(kContactRoom);
    events.reserve(kContactRoom);
    moved.reserve(kContactRoom);
    dirty.reserve(kContactRoom);
    receivers.reserve(64);
    nearbySlots.reserve(kNearbyRoom);
    gatherers.reserve(kContactRoom);
    mobileMet.reserve(kContactRoom);
    querySlots.reserve(kContactRoom);
    queryGrid.reserve(kContactRoom);
    mobileTriggers.reserve(kContactRoom);
    mobileSolids.reserve(kContactRoom);
    for (Gathering& g : gatherings)
        g.leaves.reserve(kGatheringRoom);
}

PhysicsWorld::PhysicsWorld(Engine& engine, int systemOrder)
    : m_engine(engine), m_impl(std::make_unique<Impl>(*this)) {
    m_engine.SetService<PhysicsWorld>(this);
    m_engine.AddSystem(*this, systemOrder);
    // Objects that were live before the world existed join it now: bodies first, so that their
    // colliders go straight into their shapes.
    std::vector<Scene*> scenes = m_engine.LoadedScenes();
    scenes.push_back(&m_engine.PersistentScene());
    std::vector<RigidBody*> bodies;
    std::vector<Collider*> colliders;
    for (Scene* scene : scenes) {
        for (const auto& root : scene->Roots()) {
            root->GetComponentsInChildren(bodies);
            root->GetComponentsInChildren(colliders);
        }
    }
    for (RigidBody* b : bodies)
        if (b->IsActiveAndEnabled() && !b->m_world) AddBody(*b);
    for (Collider* c : colliders)
        if (c->IsActiveAndEnabled() && !c->m_world) AddCollider(*c);
}

PhysicsWorld::~PhysicsWorld() {
    if (m_engine.GetService<PhysicsWorld>() == this) m_engine.SetService<PhysicsWorld>(nullptr);
    m_engine.RemoveSystem(*this);
    Impl& w = *m_impl;
    // Let go of everything still registered; the components keep working without physics.
    for (auto& s : w.slots) {
        if (!s.live) continue;
        s.collider->m_world = nullptr;
        s.collider->m_slot = -1;
        w.RemoveFromDynamics(s);
        w.LeaveBroadPhase(s);
        s.live = false;
    }
    for (auto& b : w.bodies) {
        if (!b->live) continue;
        w.RemoveBodyFromWorld(*b);
        b->component->m_world = nullptr;
        b->component->m_body = nullptr;
        b->component->m_index = -1;
        b->live = false;
    }
    for (auto& n : w.nodes) {
        if (!n->alive) continue;
        if (n->object->GetTransform().Listener() == n.get()) n->object->GetTransform().SetListener(nullptr);
        n->alive = false;
    }
}

void PhysicsWorld::FixedStep(float dt) {
    Impl& w = *m_impl;
    ++w.step;
    w.markStep = w.step;
    w.SyncDirty();
    if (w.dynamicBodies > 0 && dt > 0.0f) {
        // One Bullet step per engine step: the engine already runs a fixed step.
        w.dynamics.stepSimulation(dt, 0, dt);
        w.WriteBackBodies();
        w.SyncDirty();
    }
    w.RebalanceStaticTree();
    w.FindContacts();
    // From here on, changes are for the next step's pass.
    w.markStep = w.step + 1;
    w.CollectEvents();
    w.Deliver();
}

void PhysicsWorld::SetGravity(const Vec3& gravity) {
    m_impl->dynamics.setGravity(ToBt(gravity));
    for (auto& b : m_impl->bodies)
        if (b->live) b->component->ApplySettings();
}

Vec3 PhysicsWorld::Gravity() const {
    return ToVec3(m_impl->dynamics.getGravity());
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= LayerTable::kCount || b < 0 || b >= LayerTable::kCount) {
        s_log.Warn("SetLayerCollision: no layer {} or {}", a, b);
        return;
    }
    auto& masks = m_impl->layerMasks;
    if (collide) {
        masks[static_cast<size_t>(a)] |= 1u << b;
        masks[static_cast<size_t>(b)] |= 1u << a;
    } else {
        masks[static_cast<size_t>(a)] &= ~(1u << b);
        masks[static_cast<size_t>(b)] &= ~(1u << a);
    }
    // Bullet filters solid pairs when it first finds them: moving bodies go out and back in to be
    // paired again under the new rule.
    Impl& w = *m_impl;
    for (size_t i = 0; i < w.bodies.size(); ++i)
        if (w.bodies[i]->live && !w.bodies[i]->component->IsKinematic())
            w.RebuildBodyShape(static_cast<int>(i));
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    return m_impl->LayersCollide(a, b);
}

uint32_t PhysicsWorld::CollisionMask(int layer) const {
    if (layer < 0 || layer >= LayerTable::kCount) return kAllLayers;
    return m_impl->layerMasks[static_cast<size_t>(layer)];
}

int PhysicsWorld::ColliderCount() const {
    return m_impl->activeColliders;
}
int PhysicsWorld::ContactCount() const {
    return m_impl->pairs.Size();
}
int PhysicsWorld::BodyCount() const {
    int n = 0;
    for (const auto& b : m_impl->bodies)
        n += b->live ? 1 : 0;
    return n;
}

}  // namespace engine
