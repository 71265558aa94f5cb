#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/ShapeHolder.h"
#include "engine/physics/TreeQueries.h"
#include "engine/physics/TriggerPairs.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

const Logger s_log{"Physics"};

using physics::ToBt;
using physics::ToQuat;
using physics::ToVec3;

// Static leaves sit in their tree with some slack, so that an object that sways or spins in place
// (a food turning on its spot) does not reshape the tree every frame.
constexpr float kStaticSlack = 0.1f;
// Contacts, moved colliders and dirty objects a world has room for before its lists grow.
constexpr size_t kContactRoom = 512;
// Leaves per bucket when a resting tree is rebuilt whole.
constexpr int kTreeBucket = 8;
// Most rebalancing passes a step spends on a resting tree; inserts already place leaves well.
constexpr int kIncrementalPasses = 16;
// Poses closer than this to the last synced one are not worth a re-sync.
constexpr float kPoseEpsilon = 1e-5f;

enum ObjectKind : int { kSlotObject = 0, kBodyObject = 1 };

bool NearlyEqual(const Vec3& a, const Vec3& b) {
    const Vec3 d = glm::abs(a - b);
    return d.x <= kPoseEpsilon && d.y <= kPoseEpsilon && d.z <= kPoseEpsilon;
}

bool NearlyEqual(const Quat& a, const Quat& b) {
    return std::abs(std::abs(glm::dot(a, b)) - 1.0f) <= 1e-7f;
}

// Collects whether two shapes touch, from Bullet's closest-point algorithms.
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

// The deepest penetration of shape A (the query shape) into B, as the move that frees A.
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

}  // namespace

// ---------------------------------------------------------------------------------------------------
// The world's state. Bullet objects never appear in the public headers.

struct PhysicsWorld::Impl {
    // One per scene object that carries colliders, a rigid body or a character controller. It is
    // the object's Transform listener: a move queues the node for the next sync.
    struct Node final : TransformListener {
        Impl* impl = nullptr;
        GameObject* object = nullptr;
        int index = -1;
        bool alive = false;
        bool queued = false;
        unsigned syncedVersion = 0;
        std::vector<int> colliders;  // slots
        int body = -1;
        int movers = 0;
        // What a sync last saw, so that a node whose moves cannot change its shapes (a sphere
        // food spinning on its spot) is let go without computing anything.
        bool turnInvariant = false;
        const Transform* parent = nullptr;
        unsigned parentVersion = 0;
        Vec3 localPosition{0.0f};
        Vec3 localScale{1.0f};

        void OnTransformChanged(Transform& t) override {
            if (queued || !alive) return;
            // Told while the Transform is still hot in the cache: a sphere turning on its spot is
            // let go here and never reaches the step.
            if (Impl::OnlyTurned(*this)) {
                syncedVersion = t.Version();
                return;
            }
            queued = true;
            impl->dirty.push_back(index);
        }
    };

    // One per collider in the world.
    struct Slot {
        Collider* collider = nullptr;
        Node* node = nullptr;
        bool live = false;
        uint32_t generation = 0;  // changes whenever the slot is taken or given up
        bool trigger = false;
        bool mobile = false;
        bool inDynamics = false;  // its own object is in the dynamics world (solid, no body)
        int body = -1;            // the rigid body whose compound holds its shape
        int owner = -1;           // the rigid body it belongs to, triggers included
        physics::ShapeHolder shape;
        std::unique_ptr<btCollisionShape> hullStandIn;  // a triangle mesh's hull on a dynamic body
        std::unique_ptr<btCollisionObject> object;
        btDbvtNode* leaf = nullptr;
        Vec3 scale{1.0f};
        Vec3 position{0.0f};
        Quat rotation = math::Identity();
        btVector3 aabbMin{0, 0, 0};
        btVector3 aabbMax{0, 0, 0};
        uint64_t movedStep = 0;    // the step whose trigger pass must look at it again
        uint64_t queriedStep = 0;  // the step whose trigger pass did
        uint64_t arrivalStep = 0;  // the first step that saw it; moves before it only place it
    };

    struct Body {
        RigidBody* component = nullptr;
        Node* node = nullptr;
        bool live = false;
        bool inWorld = false;
        std::unique_ptr<btRigidBody> body;
        std::unique_ptr<btCompoundShape> compound;
        std::vector<int> slots;
        unsigned writtenVersion = ~0u;  // Transform version after the body's last write-back
    };

    struct Event {
        enum Kind : uint8_t { kEnter, kStay, kExit };
        int a;
        int b;
        uint32_t genA;
        uint32_t genB;
        Kind kind;
    };

    // Bullet decides which solid pairs it looks at: never two that cannot move, and only layers
    // that collide.
    struct OverlapFilter final : btOverlapFilterCallback {
        Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
            const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
            if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) return false;
            if ((a->getCollisionFlags() | b->getCollisionFlags()) &
                btCollisionObject::CF_NO_CONTACT_RESPONSE) {
                // A body without colliders falls through everything.
                return false;
            }
            return impl->LayersCollide(impl->LayerOf(*a), impl->LayerOf(*b));
        }
    };

    // Bullet's default pools hold 4096 contact manifolds and collision algorithms (some 4 MB);
    // a level has a few dozen solid pairs at most, and the pools grow onto the heap if need be.
    static btDefaultCollisionConstructionInfo SmallPools() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 256;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
        return info;
    }

    explicit Impl(PhysicsWorld& owner)
        : world(owner),
          configuration(SmallPools()),
          dispatcher(&configuration),
          dynamics(&dispatcher, &broadphase, &solver, &configuration) {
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
    }

    PhysicsWorld& world;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics;
    OverlapFilter filter;
    btSphereShape placeholder{0.1f};  // the shape of a body with no solid colliders

    std::array<uint32_t, LayerTable::kCount> layerMasks{};

    // Two trees of collider bounds: colliders that can move by themselves (on bodies and
    // characters) and the rest. A mobile collider looks into both; a static one that was moved
    // only into the small mobile tree, because two static colliders never meet.
    btDbvt mobileTree;
    // Resting colliders: solid ones and triggers apart, so that ray casts, sweeps and overlap
    // tests for solid things (every racer, every step) never walk the thousands of food triggers.
    btDbvt staticTree;
    btDbvt staticTriggerTree;
    btDbvt& StaticTree(const Slot& s) { return s.trigger ? staticTriggerTree : staticTree; }
    physics::TreeStack contactStack;
    mutable physics::TreeStack queryStack;
    mutable btAlignedObjectArray<const btDbvtNode*> rayStack;

    std::vector<std::unique_ptr<Node>> nodes;
    std::vector<int> freeNodes;
    std::unordered_map<const GameObject*, Node*> nodeOf;
    std::vector<int> dirty;  // nodes

    std::vector<Slot> slots;
    std::vector<int> freeSlots;
    std::vector<int> moved;  // slots to look at in the next trigger pass

    std::vector<std::unique_ptr<Body>> bodies;
    std::vector<int> freeBodies;
    int dynamicBodies = 0;

    physics::TriggerPairs pairs;
    std::vector<Event> events;
    std::vector<Component*> receivers;

    // Changes to the static tree since it was last rebalanced.
    int staticChanges = 0;

    uint64_t step = 0;
    // The step whose trigger pass will see changes made now: the coming one between steps, the
    // current one while a step syncs poses.
    uint64_t markStep = 1;
    int activeColliders = 0;

    // Layers --------------------------------------------------------------------------------------------

    bool LayersCollide(int a, int b) const {
        if (a < 0 || a >= LayerTable::kCount || b < 0 || b >= LayerTable::kCount) return true;
        return (layerMasks[static_cast<size_t>(a)] >> b) & 1u;
    }

    int LayerOf(const btCollisionObject& o) const {
        const int index = o.getUserIndex();
        if (o.getUserIndex2() == kBodyObject)
            return bodies[static_cast<size_t>(index)]->node->object->Layer();
        return slots[static_cast<size_t>(index)].node->object->Layer();
    }

    // Nodes ---------------------------------------------------------------------------------------------

    Node* FindNode(const GameObject* object) const {
        auto it = nodeOf.find(object);
        return it == nodeOf.end() ? nullptr : it->second;
    }

    Node& NodeFor(GameObject& object) {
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
        nodeOf[&object] = &n;
        object.GetTransform().SetListener(&n);
        return n;
    }

    void RememberLocal(Node& n) {
        const Transform& t = n.object->GetTransform();
        n.parent = t.Parent();
        n.parentVersion = n.parent ? n.parent->Version() : 0;
        n.localPosition = t.LocalPosition();
        n.localScale = t.LocalScale();
        n.turnInvariant = n.body < 0 && !n.colliders.empty();
        for (int c : n.colliders) {
            const Collider& collider = *slots[static_cast<size_t>(c)].collider;
            if (!collider.TurnInvariant() || collider.Center() != Vec3(0.0f)) n.turnInvariant = false;
        }
    }

    // True when the node moved in a way none of its shapes can see: only turned in place.
    static bool OnlyTurned(const Node& n) {
        if (!n.turnInvariant) return false;
        const Transform& t = n.object->GetTransform();
        const Transform* parent = t.Parent();
        return parent == n.parent && (parent ? parent->Version() : 0) == n.parentVersion &&
               t.LocalPosition() == n.localPosition && t.LocalScale() == n.localScale;
    }

    void ReleaseNodeIfUnused(Node& n) {
        if (!n.colliders.empty() || n.body >= 0 || n.movers > 0) return;
        if (n.object->GetTransform().Listener() == &n) n.object->GetTransform().SetListener(nullptr);
        nodeOf.erase(n.object);
        n.alive = false;
        n.object = nullptr;
        // A queued node stays queued (the sync skips dead nodes); it is reused only after that.
        if (!n.queued) freeNodes.push_back(n.index);
    }

    bool IsMobile(const GameObject* object) const {
        for (const GameObject* o = object; o; o = o->Parent())
            if (const Node* n = FindNode(o); n && (n->body >= 0 || n->movers > 0)) return true;
        return false;
    }

    int FindBody(const GameObject* object) const {
        for (const GameObject* o = object; o; o = o->Parent())
            if (const Node* n = FindNode(o); n && n->body >= 0) return n->body;
        return -1;
    }

    // Takes every collider under `root` out and back in, after a body or a controller came or
    // went: which body holds them and whether they are mobile may have changed.
    void ReRegisterUnder(GameObject& root) {
        // The list's buffer is kept between calls (taken, so a nested call is still safe): a
        // body coming or going in play allocates nothing.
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
    std::vector<Collider*> reRegisterScratch;

    // Slots ---------------------------------------------------------------------------------------------

    bool SlotValid(int slot, uint32_t generation) const {
        const Slot& s = slots[static_cast<size_t>(slot)];
        return s.live && s.generation == generation;
    }

    void MarkMoved(int index) {
        Slot& s = slots[static_cast<size_t>(index)];
        if (s.movedStep == markStep) return;
        s.movedStep = markStep;
        moved.push_back(index);
    }

    btTransform SlotTransform(const Slot& s) const { return ToBt(s.position, s.rotation); }

    void ComputePose(Slot& s) {
        const Transform& t = s.node->object->GetTransform();
        s.position = t.TransformPoint(s.collider->Center());
        s.rotation = t.Rotation();
    }

    void UpdateBounds(int index) {
        Slot& s = slots[static_cast<size_t>(index)];
        s.shape.shape->getAabb(s.object->getWorldTransform(), s.aabbMin, s.aabbMax);
        btDbvtVolume volume = btDbvtVolume::FromMM(s.aabbMin, s.aabbMax);
        btDbvt& tree = s.mobile ? mobileTree : StaticTree(s);
        if (!s.mobile) ++staticChanges;
        if (!s.leaf) {
            if (!s.mobile) volume.Expand(btVector3(kStaticSlack, kStaticSlack, kStaticSlack));
            s.leaf = tree.insert(volume, reinterpret_cast<void*>(static_cast<intptr_t>(index)));
        } else if (s.mobile) {
            tree.update(s.leaf, volume);
        } else {
            tree.update(s.leaf, volume, kStaticSlack);
        }
    }

    void Promote(int index) {
        Slot& s = slots[static_cast<size_t>(index)];
        if (s.leaf) StaticTree(s).remove(s.leaf);
        ++staticChanges;
        s.leaf = nullptr;
        s.mobile = true;
        if (s.inDynamics) {
            RemoveFromDynamics(s);
            AddToDynamics(s, index);
        }
    }

    void AddToDynamics(Slot& s, int index) {
        btCollisionObject& o = *s.object;
        o.setUserIndex(index);
        o.setUserIndex2(kSlotObject);
        if (s.mobile) {
            o.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
            dynamics.addCollisionObject(&o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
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

    void RemoveFromDynamics(Slot& s) {
        if (!s.inDynamics) return;
        dynamics.removeCollisionObject(s.object.get());
        s.inDynamics = false;
    }

    // Bodies --------------------------------------------------------------------------------------------

    btTransform BodyPose(const Body& b) const {
        const Transform& t = b.node->object->GetTransform();
        return ToBt(t.Position(), t.Rotation());
    }

    void RemoveBodyFromWorld(Body& b) {
        if (!b.inWorld) return;
        dynamics.removeRigidBody(b.body.get());
        b.inWorld = false;
    }

    void AddBodyToWorld(Body& b, int index) {
        btRigidBody& rb = *b.body;
        rb.setUserIndex(index);
        rb.setUserIndex2(kBodyObject);
        const bool kinematic = b.component->IsKinematic();
        int flags = rb.getCollisionFlags() &
                    ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT |
                      btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        if (b.slots.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        rb.setCollisionFlags(flags);
        btVector3 inertia(0, 0, 0);
        if (kinematic) {
            rb.setMassProps(0.0f, inertia);
        } else {
            const float mass = std::max(b.component->Mass(), 1e-4f);
            rb.getCollisionShape()->calculateLocalInertia(mass, inertia);
            rb.setMassProps(mass, inertia);
        }
        rb.updateInertiaTensor();
        dynamics.addRigidBody(&rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        if (kinematic) {
            rb.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            rb.forceActivationState(ACTIVE_TAG);
            rb.setDeactivationTime(0.0f);
        }
        b.component->ApplySettings();
        b.inWorld = true;
    }

    // Rebuilds a body's compound from its slots and puts it back into the world.
    void RebuildBodyShape(int index) {
        Body& b = *bodies[static_cast<size_t>(index)];
        RemoveBodyFromWorld(b);
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.slots.size()));
        const btTransform bodyInverse = BodyPose(b).inverse();
        const bool dynamic = !b.component->IsKinematic();
        for (int slotIndex : b.slots) {
            Slot& s = slots[static_cast<size_t>(slotIndex)];
            btCollisionShape* shape = s.shape.shape.get();
            if (dynamic && shape->isConcave()) {
                if (!s.hullStandIn) {
                    s_log.Debug(
                        "'{}': a moving rigid body cannot use a triangle mesh; its convex hull stands in",
                        s.node->object->Name());
                    auto hull = std::make_unique<btConvexHullShape>(
                        s.shape.vertices.data(), static_cast<int>(s.shape.vertices.size() / 3),
                        static_cast<int>(3 * sizeof(float)));
                    hull->setMargin(0.01f);
                    s.hullStandIn = std::move(hull);
                }
                shape = s.hullStandIn.get();
            }
            compound->addChildShape(bodyInverse * SlotTransform(s), shape);
        }
        b.body->setCollisionShape(compound->getNumChildShapes() > 0
                                      ? static_cast<btCollisionShape*>(compound.get())
                                      : &placeholder);
        b.compound = std::move(compound);
        AddBodyToWorld(b, index);
    }

    void AttachToBody(int slotIndex, int bodyIndex) {
        Slot& s = slots[static_cast<size_t>(slotIndex)];
        s.body = bodyIndex;
        bodies[static_cast<size_t>(bodyIndex)]->slots.push_back(slotIndex);
        RebuildBodyShape(bodyIndex);
    }

    void DetachFromBody(int slotIndex) {
        Slot& s = slots[static_cast<size_t>(slotIndex)];
        if (s.body < 0) return;
        Body& b = *bodies[static_cast<size_t>(s.body)];
        b.slots.erase(std::remove(b.slots.begin(), b.slots.end(), slotIndex), b.slots.end());
        const int bodyIndex = s.body;
        s.body = -1;
        s.hullStandIn.reset();
        if (b.live) RebuildBodyShape(bodyIndex);
    }

    // Sync ----------------------------------------------------------------------------------------------

    void SyncSlot(int index, const Vec3& scale, bool forced) {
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
        ComputePose(s);
        const bool shifted = !NearlyEqual(s.position, oldPosition);
        const bool turned = !s.collider->TurnInvariant() && !NearlyEqual(s.rotation, oldRotation);
        if (!rescale && !forced && !shifted && !turned) return;
        s.object->setWorldTransform(SlotTransform(s));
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
            } else {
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
    void ResizedInBody(Body& b, int index) {
        if (!b.compound) return;
        const auto at = std::find(b.slots.begin(), b.slots.end(), index) - b.slots.begin();
        // Also refreshes the child's bounds in the compound's own tree.
        if (at < b.compound->getNumChildShapes())
            b.compound->updateChildTransform(
                static_cast<int>(at),
                BodyPose(b).inverse() * SlotTransform(slots[static_cast<size_t>(index)]), false);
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

    void SyncNode(Node& n) {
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
                dynamics.updateSingleAabb(b.body.get());
            }
        }
        const Vec3 scale = glm::abs(t.LossyScale());
        for (size_t i = 0; i < n.colliders.size(); ++i)
            SyncSlot(n.colliders[i], scale, false);
        RememberLocal(n);
    }

    void SyncDirty() {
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

    void WriteBackBodies() {
        for (const auto& bp : bodies) {
            Body& b = *bp;
            if (!b.live || !b.inWorld || b.component->IsKinematic() || !b.body->isActive()) continue;
            const btTransform& pose = b.body->getWorldTransform();
            Transform& t = b.node->object->GetTransform();
            t.SetPositionAndRotation(ToVec3(pose.getOrigin()), ToQuat(pose.getRotation()));
            b.writtenVersion = t.Version();
        }
    }

    // Triggers ------------------------------------------------------------------------------------------

    // Spheres against spheres and boxes (racer and body triggers against foods, stage markers
    // and volumes: most pairs of a level) are settled in closed form; the rest go to Bullet.
    static bool SphereTouchesBox(const btSphereShape& sphere, const btTransform& sphereAt,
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
    static int BoxesTouchPlainly(const btBoxShape& a, const btTransform& at, const btBoxShape& b,
                                 const btTransform& bt) {
        if (PointInCore(b, bt, at.getOrigin()) || PointInCore(a, at, bt.getOrigin())) return 1;
        if (GapAlongFaces(a, at, b, bt) || GapAlongFaces(b, bt, a, at)) return 0;
        return -1;
    }

    static bool PointInCore(const btBoxShape& box, const btTransform& at, const btVector3& point) {
        const btVector3 local = at.invXform(point);
        const btVector3 core = box.getHalfExtentsWithoutMargin();
        return std::abs(local.x()) < core.x() && std::abs(local.y()) < core.y() &&
               std::abs(local.z()) < core.z();
    }

    // Whether `other` lies farther than the touch distance from `box` along one of box's axes.
    static bool GapAlongFaces(const btBoxShape& box, const btTransform& at, const btBoxShape& other,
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

    bool Touch(const Slot& a, const Slot& b) {
        const btCollisionObject* oa = a.object.get();
        const btCollisionObject* ob = b.object.get();
        const btCollisionShape* sa = oa->getCollisionShape();
        const btCollisionShape* sb = ob->getCollisionShape();
        const int ta = sa->getShapeType();
        const int tb = sb->getShapeType();
        if (ta == SPHERE_SHAPE_PROXYTYPE && tb == SPHERE_SHAPE_PROXYTYPE) {
            const btScalar r = static_cast<const btSphereShape*>(sa)->getRadius() +
                               static_cast<const btSphereShape*>(sb)->getRadius();
            return (oa->getWorldTransform().getOrigin() - ob->getWorldTransform().getOrigin()).length2() <=
                   r * r;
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

    static bool BoundsOverlap(const Slot& a, const Slot& b) {
        const float t = PhysicsWorld::kTouchDistance;
        return a.aabbMin.x() <= b.aabbMax.x() + t && b.aabbMin.x() <= a.aabbMax.x() + t &&
               a.aabbMin.y() <= b.aabbMax.y() + t && b.aabbMin.y() <= a.aabbMax.y() + t &&
               a.aabbMin.z() <= b.aabbMax.z() + t && b.aabbMin.z() <= a.aabbMax.z() + t;
    }

    void Consider(int ai, int bi) {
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

    // Incremental inserts leave a lopsided tree: a level's worth of foods put in one by one is
    // rebuilt once, later changes are smoothed a little at a time.
    void RebalanceStaticTree() {
        if (staticChanges == 0) return;
        // A whole rebuild only when the changes since the last step outnumber twice the leaves
        // (a tree emptied and filled again): rows of foods come and go every few steps (taken,
        // refilled, a racer changing stage), inserts place their leaves well enough, and a few
        // incremental passes keep up with the rest at a fraction of the cost.
        for (btDbvt* tree : {&staticTree, &staticTriggerTree}) {
            if (staticChanges > 2 * tree->m_leaves) {
                // Below its bucket size Bullet rebuilds bottom-up, which is cubic in the leaves
                // (milliseconds for a hundred foods); small buckets keep the rebuild n log n.
                tree->optimizeTopDown(kTreeBucket);
            } else {
                tree->optimizeIncremental(std::min(staticChanges, kIncrementalPasses));
            }
        }
        staticChanges = 0;
    }

    void FindContacts() {
        for (size_t i = 0; i < moved.size(); ++i) {
            const int index = moved[i];
            Slot& s = slots[static_cast<size_t>(index)];
            if (!s.live || s.movedStep != step || s.queriedStep == step) continue;
            s.queriedStep = step;
            const btDbvtVolume volume =
                btDbvtVolume::FromMM(s.aabbMin - btVector3(kTouchDistance, kTouchDistance, kTouchDistance),
                                     s.aabbMax + btVector3(kTouchDistance, kTouchDistance, kTouchDistance));
            const auto consider = [this, index](int other) { Consider(index, other); };
            contactStack.Overlaps(mobileTree, volume, consider);
            if (s.mobile) {
                // The resting solid tree holds no triggers: a solid collider has nothing to meet there.
                if (s.trigger) contactStack.Overlaps(staticTree, volume, consider);
                contactStack.Overlaps(staticTriggerTree, volume, consider);
            }
        }
        moved.clear();
    }

    void CollectEvents() {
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

    void DeliverTo(const Event& e, bool toA) {
        if (!SlotValid(e.a, e.genA) || !SlotValid(e.b, e.genB)) return;
        const Slot& self = slots[static_cast<size_t>(toA ? e.a : e.b)];
        GameObject& object = *self.node->object;
        Collider* other = slots[static_cast<size_t>(toA ? e.b : e.a)].collider;
        // Components live until the end of the frame even when destroyed now, so the list can be
        // walked while the callbacks change it.
        const size_t begin = receivers.size();
        for (const auto& c : object.Components())
            receivers.push_back(c.get());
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

    void Deliver() {
        for (size_t i = 0; i < events.size(); ++i) {
            const Event e = events[i];
            DeliverTo(e, true);
            DeliverTo(e, false);
        }
        events.clear();
    }

    // Queries -------------------------------------------------------------------------------------------

    bool Ignored(const Slot& s, const GameObject* ignore) const {
        return ignore && s.node->object->GetTransform().IsChildOf(ignore->GetTransform());
    }

    template <typename Visit>
    struct LeafVisitor final : btDbvt::ICollide {
        explicit LeafVisitor(Visit& v) : visit(v) {}
        void Process(const btDbvtNode* leaf) override {
            visit(static_cast<int>(reinterpret_cast<intptr_t>(leaf->data)));
        }
        Visit& visit;
    };

    // Calls visit(slot) for every leaf whose bounds a box of local bounds [boxMin, boxMax]
    // touches on its way from `from` to `to` (a ray when the box is empty).
    template <typename Visit>
    void SweepLeaves(const btVector3& from, const btVector3& to, const btVector3& boxMin,
                     const btVector3& boxMax, bool withTriggers, Visit&& visit) const {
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
        LeafVisitor<Visit> policy(visit);
        mobileTree.rayTestInternal(mobileTree.m_root, from, to, inverse, signs, length, boxMin, boxMax,
                                   rayStack, policy);
        staticTree.rayTestInternal(staticTree.m_root, from, to, inverse, signs, length, boxMin, boxMax,
                                   rayStack, policy);
        if (withTriggers)
            staticTriggerTree.rayTestInternal(staticTriggerTree.m_root, from, to, inverse, signs, length,
                                              boxMin, boxMax, rayStack, policy);
    }

    template <typename Visit>
    void OverlapLeaves(const btVector3& aabbMin, const btVector3& aabbMax, bool withTriggers,
                       Visit&& visit) const {
        const btDbvtVolume volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
        queryStack.Overlaps(mobileTree, volume, visit);
        queryStack.Overlaps(staticTree, volume, visit);
        if (withTriggers) queryStack.Overlaps(staticTriggerTree, volume, visit);
    }
};

// ---------------------------------------------------------------------------------------------------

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
        if (s.leaf) (s.mobile ? w.mobileTree : w.StaticTree(s)).remove(s.leaf);
        s.leaf = nullptr;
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
    if (s.leaf) (s.mobile ? w.mobileTree : w.StaticTree(s)).remove(s.leaf);
    if (!s.mobile) ++w.staticChanges;
    s.leaf = nullptr;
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

// Bodies --------------------------------------------------------------------------------------------

void PhysicsWorld::AddBody(RigidBody& body) {
    if (body.m_world) return;
    Impl& w = *m_impl;
    GameObject& object = body.GetGameObject();
    Impl::Node& node = w.NodeFor(object);
    if (node.body >= 0) {
        s_log.Warn("'{}' has more than one rigid body; only the first one simulates it", object.Name());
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
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &w.placeholder);
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setWorldTransform(w.BodyPose(b));
    b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
    node.body = index;
    w.RememberLocal(node);
    body.m_world = this;
    body.m_body = b.body.get();
    body.m_index = index;
    if (!body.IsKinematic()) ++w.dynamicBodies;
    w.RebuildBodyShape(index);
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
        w.slots[static_cast<size_t>(slot)].body = -1;
        w.slots[static_cast<size_t>(slot)].hullStandIn.reset();
    }
    b.slots.clear();
    if (!body.IsKinematic()) --w.dynamicBodies;
    Impl::Node& node = *b.node;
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
    const bool wasDynamic = w.bodies[static_cast<size_t>(body.m_index)]->body->getInvMass() > 0.0f;
    w.RebuildBodyShape(body.m_index);
    if (wasDynamic && body.IsKinematic()) --w.dynamicBodies;
    if (!wasDynamic && !body.IsKinematic()) ++w.dynamicBodies;
}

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

// Queries -------------------------------------------------------------------------------------------

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                           RaycastHit& hit, TriggerQuery triggers) const {
    Impl& w = *m_impl;
    const float length = glm::length(direction);
    if (length < 1e-9f || !(maxDistance > 0.0f)) return false;
    w.SyncDirty();
    const Vec3 dir = direction / length;
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * maxDistance);
    btTransform fromT(btQuaternion::getIdentity(), from);
    btTransform toT(btQuaternion::getIdentity(), to);
    btCollisionWorld::ClosestRayResultCallback closest(from, to);
    int best = -1;
    w.SweepLeaves(
        from, to, btVector3(0, 0, 0), btVector3(0, 0, 0), triggers == TriggerQuery::kInclude, [&](int slot) {
            const Impl::Slot& s = w.slots[static_cast<size_t>(slot)];
            if (!s.live || (s.trigger && triggers == TriggerQuery::kIgnore)) return;
            const int layer = s.node->object->Layer();
            if (layer < 0 || layer >= LayerTable::kCount || !((layerMask >> layer) & 1u)) return;
            const btCollisionObject* before = closest.m_collisionObject;
            btCollisionWorld::rayTestSingle(fromT, toT, s.object.get(), s.object->getCollisionShape(),
                                            s.object->getWorldTransform(), closest);
            if (closest.m_collisionObject != before) best = slot;
        });
    if (best < 0 || !closest.hasHit()) return false;
    hit.point = ToVec3(closest.m_hitPointWorld);
    btVector3 normal = closest.m_hitNormalWorld;
    if (normal.length2() > 0.0f) normal.normalize();
    hit.normal = ToVec3(normal);
    hit.distance = closest.m_closestHitFraction * maxDistance;
    hit.collider = w.slots[static_cast<size_t>(best)].collider;
    return true;
}

namespace {
struct SweepCallback final : btCollisionWorld::ConvexResultCallback {
    btVector3 motion;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
    const btCollisionObject* object = nullptr;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A surface the shape leaves or slides along does not stop it.
        if (n.dot(motion) >= -1e-4f * motion.length()) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        normal = n;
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
    btCapsuleShape capsule(radius, std::max(height - 2.0f * radius, 0.0f));
    const btTransform fromT(btQuaternion::getIdentity(), ToBt(from));
    const btTransform toT(btQuaternion::getIdentity(), ToBt(to));
    btVector3 boxMin;
    btVector3 boxMax;
    capsule.getAabb(btTransform::getIdentity(), boxMin, boxMax);
    SweepCallback callback;
    callback.motion = toT.getOrigin() - fromT.getOrigin();
    int best = -1;
    w.SweepLeaves(fromT.getOrigin(), toT.getOrigin(), boxMin, boxMax, false, [&](int slot) {
        const Impl::Slot& s = w.slots[static_cast<size_t>(slot)];
        if (!s.live || s.trigger || w.Ignored(s, ignore)) return;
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
    btCapsuleShape capsule(radius, std::max(height - 2.0f * radius, 0.0f));
    btCollisionObject probe;
    probe.setCollisionShape(&capsule);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    btVector3 aabbMin;
    btVector3 aabbMax;
    capsule.getAabb(probe.getWorldTransform(), aabbMin, aabbMax);
    btVector3 push(0, 0, 0);
    w.OverlapLeaves(aabbMin, aabbMax, false, [&](int slot) {
        const Impl::Slot& s = w.slots[static_cast<size_t>(slot)];
        if (!s.live || s.trigger || w.Ignored(s, ignore)) return;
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
