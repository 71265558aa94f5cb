// Lets a body's parts go limp under physics and brings them back to the animation.
//
// The parts are children of the ragdoll's object, named by path; each becomes a rigid body
// (the ragdoll adds a RigidBody, and a SphereCollider of the part's radius when the part has no
// solid collider of its own). Three settings decide what the parts do:
//   state      Alive or Dead;
//   mode       Active (physics may take the parts) or Disabled (purely animated);
//   pin weight 0..1, how strongly a dead part is pulled toward its animated place.
// The effective pin is 1 while alive or disabled; after a kill it falls from 1 to the pin weight
// over the kill duration (at once when that is 0). A pin of 1 keeps the parts kinematic, exactly
// on their animated pose; below 1 they are dynamic bodies that fall and tumble, each pulled
// toward its animated place and turned toward its animated rotation by damped springs of
// stiffness pinStrength x pin (per unit mass), so 0 is fully limp and 0.5 sags and swings
// loosely near the body (with the default strength a half-pinned part hangs about a unit low). There are no
// joints: a part keeps up with the body because it moves with its parent object. When the parts leave physics
// (revived or disabled) they blend from where they lie back to the animated pose over blendTime, and the
// animation takes over.
//
// Fields:
//   "parts": [ "Body/Torso", { "path": "Body/LegL", "mass": 0.5, "radius": 0.12 }, ... ]
//            (mass default 1, radius default 0.15; a bare string takes the defaults)
//   "state": "Alive" | "Dead" (Alive), "mode": "Active" | "Disabled" (Disabled),
//   "pinWeight" (0.5), "killDuration" (0.5 s), "blendTime" (0.3 s), "pinStrength" (20 per s^2),
//   "pinDamping" (0.6, the spring's damping ratio)
// Needs the engine's PhysicsWorld service; without one the parts stay animated (a warning says so).
// Part colliders are solid and the kinematic bodies make them meet triggers: put the part
// objects on a layer that collides with the ground only.
#pragma once

#include "engine/animation/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <string>
#include <vector>

namespace engine {

class Animator;
class RigidBody;
class Transform;

class Ragdoll : public Component {
public:
    enum class State { Alive, Dead };
    enum class Mode { Active, Disabled };

    struct PartSettings {
        std::string path;
        float mass = 1.0f;
        float radius = 0.15f;
    };

    Ragdoll();

    State GetState() const { return m_state; }
    void SetState(State state);
    Mode GetMode() const { return m_mode; }
    void SetMode(Mode mode);
    float PinWeight() const { return m_pinWeight; }
    void SetPinWeight(float weight);
    float KillDuration() const { return m_killDuration; }
    void SetKillDuration(float seconds) { m_killDuration = seconds < 0.0f ? 0.0f : seconds; }
    float BlendTime() const { return m_blendTime; }
    void SetBlendTime(float seconds) { m_blendTime = seconds < 0.0f ? 0.0f : seconds; }

    // Dead: state Dead and mode Active; alive: state Alive and mode Disabled. The pin weight is
    // left as set (0.5 unless changed: a kill leaves the body half pinned).
    void SetDead(bool dead);
    void Kill() { SetDead(true); }
    void Revive() { SetDead(false); }
    bool IsDead() const { return m_state == State::Dead; }

    // The pin now in effect (see the header comment).
    float EffectivePin() const;
    // The parts are dynamic bodies in the physics world.
    bool IsSimulating() const { return m_simulating; }
    bool IsBlendingBack() const { return m_blend < 1.0f; }

    // Parts made in code, before the object wakes (or bound at once if it is awake).
    void AddPart(PartSettings settings);
    int PartCount() const { return static_cast<int>(m_parts.size()); }
    // The transform of part `index` once bound; null when its path named nothing.
    Transform* PartTransform(int index) const;

    void Read(const Fields& fields) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate(float dt) override;
    void LateUpdate(float dt) override;

private:
    struct Part {
        PartSettings settings;
        Handle<GameObject> object;
        Transform* transform = nullptr;
        Handle<RigidBody> body;
        int parentPart = -1;                     // nearest ancestor that is a part, or -1
        LocalPose target;                        // where the animation wants it, local to its parent
        LocalPose from;                          // where blending back started
        Vec3 targetWorld{0.0f};                  // target position in the world, this frame
        Quat targetRotation = math::Identity();  // target rotation in the world, this frame
        Mat4 targetMatrix{1.0f};                 // target world matrix (for the parts below it)
    };

    void BindParts();
    void BindPart(Part& part);
    void Refresh();  // applies the settings to the parts
    void SetSimulating(bool on);
    void UpdateTargets();
    void SetPartPhysical(Part& part, bool on);
    bool PartUsable(const Part& part) const;

    std::vector<Part> m_parts;
    std::vector<int> m_order;  // part indices, parents before children
    Handle<Animator> m_animator;
    State m_state = State::Alive;
    Mode m_mode = Mode::Disabled;
    float m_pinWeight = 0.5f;
    float m_killDuration = 0.5f;
    float m_blendTime = 0.3f;
    float m_pinStrength = 20.0f;
    float m_pinDamping = 0.6f;
    float m_sinceKill = 0.0f;
    float m_blend = 1.0f;  // 1: not blending back
    bool m_bound = false;
    bool m_simulating = false;
    bool m_warnedNoPhysics = false;
};

}  // namespace engine
