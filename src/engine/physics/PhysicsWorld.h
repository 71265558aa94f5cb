// The physics world: collision shapes of every live collider, rigid-body dynamics (Bullet), trigger
// contacts, ray casts and the shape casts the character controller uses. It is an EngineSystem
// whose FixedStep runs once per physics step, after the components' FixedUpdate, and a service
// that components find with GetEngine().GetService<PhysicsWorld>(). Whoever builds the game owns
// it; it must outlive the objects that use it or be destroyed before them (it then lets go of
// every collider, which keeps working without physics).
//
// One step, in order:
//   1. colliders and bodies whose objects moved since the last step (and only those: the world
//      hears of moves through the Transform listener) take their new poses;
//   2. dynamic rigid bodies are simulated (skipped when there are none) and write their poses
//      back to their Transforms;
//   3. trigger contacts are found and delivered (see below).
//
// Trigger contacts. A pair of colliders is in contact while their shapes touch (closer than
// kTouchDistance), at least one of them is a trigger (two triggers count), their layers collide
// (SetLayerCollision) and at least one of them is mobile: its object, or an object above it,
// carries a RigidBody or a CharacterMovement, or code has moved it about since it arrived (a
// racer's body that follows its racer, a food in flight: such a collider is treated as a
// kinematic body from then on). Placing a collider in the frame it arrives, turning or scaling it
// in place does not make it mobile, so two colliders that merely stand in the scene never meet:
// this keeps thousands of resting (even spinning) food triggers free. Colliders of one object
// never meet each other, nor colliders of one rigid body.
// Each step every component (enabled, object active) of both objects hears, with the other side's
// collider: OnTriggerEnter in the first step of a contact, OnTriggerStay in every later step,
// OnTriggerExit in the step in which the shapes stop touching.
//
// The pair rule when a side goes away: a collider whose component is disabled, whose object is
// deactivated or destroyed, leaves the world at once and every contact it had simply ends: no
// Exit is delivered to either side (the way a gate that opens does not tell the racer in it that
// it left, so the racer does not close it again at once). If it comes back while the other side
// still overlaps it, the contact starts again with an Enter at the next step. Contacts found in a
// step whose side went away during that step's deliveries are not delivered any more.
// Callbacks may move, disable, destroy or create colliders and objects while contacts are
// delivered; those changes take effect for the next step.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"

#include <array>
#include <cstdint>
#include <memory>

namespace engine {

class Collider;
class GameObject;
class RigidBody;

struct RaycastHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;  // valid for the rest of the frame
};

// The result of a shape cast: where along the way the shape first touches something.
struct SweepHit {
    float fraction = 1.0f;  // 0 at the start, 1 at the end of the cast
    Vec3 point{0.0f};
    Vec3 normal{0.0f};  // on the thing hit, pointing back at the cast shape
    Collider* collider = nullptr;
};

enum class TriggerQuery { kIgnore, kInclude };

class PhysicsWorld final : public EngineSystem {
public:
    // Shapes closer than this count as touching, so a character that its controller keeps a
    // hair's breadth from a wall still touches it with a trigger of the same size.
    static constexpr float kTouchDistance = 0.02f;
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

    // Registers itself as the engine's PhysicsWorld service and as a system at `systemOrder`, and
    // takes in the colliders and bodies already live in the engine's scenes.
    explicit PhysicsWorld(Engine& engine, int systemOrder = 0);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void FixedStep(float dt) override;

    Engine& GetEngine() const { return m_engine; }
    void SetGravity(const Vec3& gravity);
    Vec3 Gravity() const;

    // Layer collision matrix over the 32 layers of LayerTable; every pair collides by default.
    // It filters trigger contacts, rigid-body collisions and character blocking.
    void SetLayerCollision(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const;
    // Bit mask of the layers that `layer` collides with.
    uint32_t CollisionMask(int layer) const;

    // Closest hit of a ray on colliders whose layer is in `layerMask`; triggers only when asked.
    // `direction` need not be unit length. False when nothing is hit within maxDistance.
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                 RaycastHit& hit, TriggerQuery triggers = TriggerQuery::kIgnore) const;

    // Casts an upright capsule (centre, radius, whole height) from `from` to `to` against solid
    // colliders in `layerMask`, skipping `ignore` and everything under it. Things the capsule
    // moves away from (or already overlaps while leaving) do not stop it.
    bool SweepCapsule(const Vec3& from, const Vec3& to, float radius, float height, uint32_t layerMask,
                      const GameObject* ignore, SweepHit& hit) const;
    // The smallest move that takes an upright capsule out of the solid colliders it overlaps
    // (zero when it overlaps none); same filters as SweepCapsule.
    Vec3 CapsulePenetration(const Vec3& center, float radius, float height, uint32_t layerMask,
                            const GameObject* ignore) const;

    // Counters, for tests and benchmarks.
    int ColliderCount() const;
    int ContactCount() const;
    int BodyCount() const;

    // Plumbing for the physics components; game code does not call these -----------------------------
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void RebuildCollider(Collider& collider);
    void AddBody(RigidBody& body);
    void RemoveBody(RigidBody& body);
    void RebuildBody(RigidBody& body);
    // An object moved by a character controller: its colliders become mobile.
    void AddMover(GameObject& object);
    void RemoveMover(GameObject& object);

    struct Impl;

private:
    Engine& m_engine;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
