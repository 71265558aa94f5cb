// The physics world's shared state, private to engine/physics. Each part of the world's work
// lives in its own file, all on this one Impl:
//   PhysicsWorld.cpp     lifetime, the order of a step, layers and counters;
//   WorldColliders.cpp   nodes and collider slots coming and going, character movers;
//   WorldBodies.cpp      rigid bodies and solid colliders in Bullet's dynamics world;
//   WorldSync.cpp        moved objects handing their poses and scales to their shapes;
//   WorldBroadPhase.cpp  the world's own trees of collider bounds;
//   WorldContacts.cpp    trigger contacts: finding them and delivering their events;
//   WorldQueries.cpp     ray casts, capsule sweeps and penetration tests.
// Bullet objects never appear in the public headers.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RestingGrid.h"
#include "engine/physics/ShapeHolder.h"
#include "engine/physics/TreeQueries.h"
#include "engine/physics/TriggerPairs.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;

namespace physics {

// Which of the world's Bullet objects a btCollisionObject is, in its second user index.
enum ObjectKind : int { kSlotObject = 0, kBodyObject = 1 };

}  // namespace physics

struct PhysicsWorld::Impl {
    // The capsule of the capsule queries, set to each query's size: every racer sweeps and tests
    // a capsule several times a step, and building a shape each time costs more than the test of
    // a query that finds nothing.
    struct QueryCapsule final : btCapsuleShape {
        QueryCapsule() : btCapsuleShape(0.5f, 1.0f) {}
        // Leaves the shape as btCapsuleShape(radius, height) would be: its margin is its radius.
        void Set(btScalar radius, btScalar height) {
            m_collisionMargin = radius;
            m_implicitShapeDimensions.setValue(radius, 0.5f * height, radius);
        }
    };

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
        Quat localRotation = math::Identity();
        Vec3 localScale{1.0f};
        Vec3 scale{1.0f};  // the world scale the last sync gave its shapes
        bool scaleKnown = false;
        // Every collider's pose was worked out at the remembered local pose (false after one
        // came, or was rebuilt, while the node waited for its sync at another).
        bool posesAtRemembered = true;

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
        int gridEntry = -1;    // in restingGrid, for a small resting trigger (then no leaf)
        int mobileIndex = -1;  // in MobileList(*this), while it is a mobile collider in the broadphase
        Vec3 scale{1.0f};
        Vec3 position{0.0f};
        Quat rotation = math::Identity();
        btVector3 aabbMin{0, 0, 0};
        btVector3 aabbMax{0, 0, 0};
        uint64_t movedStep = 0;    // the step whose trigger pass must look at it again
        uint64_t queriedStep = 0;  // the step whose trigger pass did
        uint64_t arrivalStep = 0;  // the first step that saw it; moves before it only place it
        // The resting colliders around a moving collider, in slot order: valid while the resting
        // trees stay as they were and the grid did not change around it (see NearbyResting).
        uint32_t nearbyBegin = 0;  // in nearbySlots
        uint32_t nearbyCount = 0;
        btDbvtVolume nearbyVolume;
        uint64_t nearbySolidVersion = 0;  // of the solid tree, when gathered from it
        uint64_t nearbyTriggerVersion = 0;
        uint64_t nearbyEpoch = 0;
        bool nearbyWithSolid = false;
        bool nearbyStale = false;  // the grid changed within nearbyVolume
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

    explicit Impl(PhysicsWorld& owner);

    PhysicsWorld& world;
    btDefaultCollisionConfiguration configuration;
    btSphereBoxCollisionAlgorithm::CreateFunc sphereBox;
    btSphereBoxCollisionAlgorithm::CreateFunc boxSphere;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics;
    OverlapFilter filter;
    btSphereShape placeholder{0.1f};  // the shape of a body with no solid colliders

    std::array<uint32_t, LayerTable::kCount> layerMasks{};

    // Colliders that can move by themselves (on bodies and characters) apart from the resting
    // ones. A mobile collider looks at both; a static one that was moved only at the mobile
    // ones, because two static colliders never meet. The few that move (a handful, a few dozen
    // at most) are kept as a plain list of their exact bounds, side by side: looking at each
    // costs less than keeping a tree of them up to date and walking it for every mover.
    struct MobileBox {
        btVector3 min;
        btVector3 max;
        int slot;
    };
    // Triggers and solids apart: two solids never meet in the trigger pass, and most queries
    // are blind to triggers. Often no solid moves at all.
    std::vector<MobileBox> mobileTriggers;
    std::vector<MobileBox> mobileSolids;
    std::vector<MobileBox>& MobileList(const Slot& s) { return s.trigger ? mobileTriggers : mobileSolids; }
    // Resting colliders: solid ones and triggers apart, so that ray casts, sweeps and overlap
    // tests for solid things (every racer, every step) never walk the thousands of food triggers.
    // Small resting triggers (foods) live in a grid instead: they come, grow in and go all the
    // time, and the trigger tree keeps the large ones (stage volumes, doors).
    btDbvt staticTree;
    btDbvt staticTriggerTree;
    physics::RestingGrid restingGrid;
    btDbvt& StaticTree(const Slot& s) { return s.trigger ? staticTriggerTree : staticTree; }
    physics::TreeStack contactStack;
    mutable physics::TreeStack queryStack;
    mutable btAlignedObjectArray<const btDbvtNode*> rayStack;
    mutable std::vector<int> querySlots;  // what a query's walk found, before it visits them
    mutable std::vector<int> queryGrid;   // what the grid holds around a query's way
    // Shared by the capsule queries, which never run inside one another.
    mutable QueryCapsule queryCapsule;
    mutable btCollisionObject queryProbe;
    // Leaves of the resting solid tree around the places the last few queries looked, in the
    // order a walk of the tree visits them: every racer casts, sweeps and tests against the same
    // few ground boxes step after step, and a short list filtered by the query's own test finds
    // the leaves the walk would (see RestingSolidNear). Valid while the tree is as it was.
    struct Gathering {
        btDbvtVolume volume;
        uint64_t version = 0;
        int changes = -1;
        std::vector<const btDbvtNode*> leaves;
    };
    mutable std::array<Gathering, 4> gatherings;
    mutable size_t nextGathering = 0;
    const std::vector<const btDbvtNode*>& RestingSolidNear(const btDbvtVolume& volume) const;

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

    // The two resting trees keep their own books, so that foods coming and going leave the
    // gatherings from the solid tree (the ground, walls) alone.
    struct RestingBooks {
        // Edits since the tree was last rebalanced. With `version` it tells whether the tree
        // changed at all: every edit counts here.
        int changes = 0;
        // Counts the rebalances that followed changes: the tree is as it was while it stays.
        uint64_t version = 1;
    };
    RestingBooks solidBooks;
    RestingBooks triggerBooks;
    RestingBooks& BooksOf(const Slot& s) { return s.trigger ? triggerBooks : solidBooks; }
    // Counts the times nearbySlots was emptied: a gathering made before then is gone.
    uint64_t nearbyEpoch = 1;
    // The gatherings of resting leaves, one after another; emptied (and every gathering
    // forgotten) when it is about full, so that gathering never allocates.
    std::vector<int> nearbySlots;
    // The movers whose gatherings are in nearbySlots: a change in the grid tells the ones it
    // concerns (see GridChanged).
    std::vector<int> gatherers;
    void GridChanged(const btVector3& min, const btVector3& max, const btVector3* oldMin,
                     const btVector3* oldMax);
    std::vector<int> mobileMet;

    uint64_t step = 0;
    // The step whose trigger pass will see changes made now: the coming one between steps, the
    // current one while a step syncs poses.
    uint64_t markStep = 1;
    int activeColliders = 0;

    // Layers (PhysicsWorld.cpp) -------------------------------------------------------------------------

    bool LayersCollide(int a, int b) const {
        if (a < 0 || a >= LayerTable::kCount || b < 0 || b >= LayerTable::kCount) return true;
        return (layerMasks[static_cast<size_t>(a)] >> b) & 1u;
    }

    int LayerOf(const btCollisionObject& o) const {
        const int index = o.getUserIndex();
        if (o.getUserIndex2() == physics::kBodyObject)
            return bodies[static_cast<size_t>(index)]->node->object->Layer();
        return slots[static_cast<size_t>(index)].node->object->Layer();
    }

    // Nodes and slots (WorldColliders.cpp) --------------------------------------------------------------

    Node* FindNode(const GameObject* object) const {
        auto it = nodeOf.find(object);
        return it == nodeOf.end() ? nullptr : it->second;
    }
    Node& NodeFor(GameObject& object);
    void ReleaseNodeIfUnused(Node& n);
    bool IsMobile(const GameObject* object) const;
    int FindBody(const GameObject* object) const;
    void ReRegisterUnder(GameObject& root);
    std::vector<Collider*> reRegisterScratch;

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

    btTransform SlotTransform(const Slot& s) const { return physics::ToBt(s.position, s.rotation); }

    // Dynamics world (WorldBodies.cpp) ------------------------------------------------------------------

    void AddToDynamics(Slot& s, int index);
    void RemoveFromDynamics(Slot& s);
    btTransform BodyPose(const Body& b) const {
        const Transform& t = b.node->object->GetTransform();
        return physics::ToBt(t.Position(), t.Rotation());
    }
    void RemoveBodyFromWorld(Body& b);
    void AddBodyToWorld(Body& b, int index);
    void RebuildBodyShape(int index);
    void AttachToBody(int slotIndex, int bodyIndex);
    void DetachFromBody(int slotIndex);
    void WriteBackBodies();

    // Sync (WorldSync.cpp) ------------------------------------------------------------------------------

    void RememberLocal(Node& n);
    static void RememberPose(Node& n, const Transform& t, const Transform* parent);
    static bool StillInPlace(const Node& n, const Transform& t);
    static bool OnlyTurned(const Node& n);
    void ComputePose(Slot& s);
    void SyncSlot(int index, const Vec3& scale, bool forced, bool poseKept = false);
    void ResizedInBody(Body& b, int index);
    void SyncNode(Node& n);
    void SyncDirty();

    // Trees (WorldBroadPhase.cpp) -----------------------------------------------------------------------

    void UpdateBounds(int index);
    // Takes the slot out of whichever tree or grid holds it.
    void LeaveBroadPhase(Slot& s);
    void Promote(int index);
    void RebalanceStaticTree();

    // Trigger contacts (WorldContacts.cpp) --------------------------------------------------------------

    static bool SphereTouchesBox(const btSphereShape& sphere, const btTransform& sphereAt,
                                 const btBoxShape& box, const btTransform& boxAt);
    static int BoxesTouchPlainly(const btBoxShape& a, const btTransform& at, const btBoxShape& b,
                                 const btTransform& bt);
    static int SeparatingAxes(const btBoxShape& a, const btTransform& at, const btBoxShape& b,
                              const btTransform& bt);
    static bool PointInCore(const btBoxShape& box, const btTransform& at, const btVector3& point);
    static bool GapAlongFaces(const btBoxShape& box, const btTransform& at, const btBoxShape& other,
                              const btTransform& otherAt);
    bool Touch(const Slot& a, const Slot& b);
    static bool BoundsOverlap(const Slot& a, const Slot& b);
    void Consider(int ai, int bi);
    void NearbyResting(Slot& s, int index, const btDbvtVolume& volume);
    void FindContacts();
    void CollectEvents();
    void DeliverTo(const Event& e, bool toA);
    void Deliver();
};

}  // namespace engine
