// The character-movement controller: walks its object along the navigation mesh (or straight,
// without one), steers it from analog input, turns it toward where it goes, keeps it on the
// ground, lets it jump, fall and be thrown, and stops it at solid colliders. It moves the
// object's Transform itself in FixedUpdate; it is no rigid body, so the object keeps its own
// trigger collider for foods, doors and the like (give that trigger a radius a little larger than
// the controller's, so that it touches what the controller stops at).
//
// The object's position is the character's feet. Its body is an upright capsule of `radius` and
// `height` standing on them, used for blocking: solid colliders in layers that collide with the
// object's layer block it, except ground layers (which it walks on) and its own hierarchy.
// Grounding is a ray cast down against the ground layers ("Ground" unless told otherwise); without
// ground under it the character falls under the world's gravity, as far as it goes (the game
// catches falls below the track). Without a physics world it slides on its current height.
//
// Fields: "maxWalkSpeed" (6), "minAnalogWalkSpeed" (0), "rotationRate" (720 degrees per second;
// 0 keeps the heading, 10000 turns at once), "jumpImpulse" (5, vertical speed), "gravityScale" (1),
// "radius" (0.4), "height" (1.8), "stepHeight" (0.4), "groundLayers" (["Ground"]).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

namespace engine {

class PhysicsWorld;

class CharacterMovement final : public Component {
public:
    CharacterMovement();

    // Settings ------------------------------------------------------------------------------------------
    float MaxWalkSpeed() const { return m_maxWalkSpeed; }
    void SetMaxWalkSpeed(float speed) { m_maxWalkSpeed = speed < 0.0f ? 0.0f : speed; }
    float MinAnalogWalkSpeed() const { return m_minAnalogWalkSpeed; }
    void SetMinAnalogWalkSpeed(float speed) { m_minAnalogWalkSpeed = speed < 0.0f ? 0.0f : speed; }
    float RotationRate() const { return m_rotationRate; }
    void SetRotationRate(float degreesPerSecond) {
        m_rotationRate = degreesPerSecond < 0.0f ? 0.0f : degreesPerSecond;
    }
    float JumpImpulse() const { return m_jumpImpulse; }
    void SetJumpImpulse(float verticalSpeed) { m_jumpImpulse = verticalSpeed; }
    float GravityScale() const { return m_gravityScale; }
    void SetGravityScale(float scale) { m_gravityScale = scale; }
    float Radius() const { return m_radius; }
    float Height() const { return m_height; }
    void SetCapsule(float radius, float height);
    float StepHeight() const { return m_stepHeight; }
    void SetStepHeight(float height) { m_stepHeight = height < 0.0f ? 0.0f : height; }
    uint32_t GroundMask() const { return m_groundMask; }
    void SetGroundMask(uint32_t mask);

    // Operations ----------------------------------------------------------------------------------------
    // Walks to `target` along a navigation path (straight without a navigation mesh) at up to
    // maxWalkSpeed. False, and the character stands, when the target cannot be reached. Asking
    // every step for the target it already walks to is cheap: the path is kept, and re-planned
    // from where the character is twice a second.
    bool MoveToLocation(const Vec3& target);
    // Drops the path and any steering; the character stands (it still falls if in the air).
    void StopMovement();
    // Analog steering for this step only (a joystick): the character walks along the horizontal
    // part at maxWalkSpeed x length (length clipped to 1), and at least minAnalogWalkSpeed.
    void AddInputVector(const Vec3& direction);
    // The same, held until changed (zero to let go).
    void SetMoveDirection(const Vec3& direction) { m_moveDirection = direction; }
    // Asks for a jump: the next step in which the character stands on the ground it leaves it at
    // jumpImpulse upward. StopJumping withdraws a jump not yet made.
    void Jump() { m_jumpRequested = true; }
    void StopJumping() { m_jumpRequested = false; }
    // Throws the character: it leaves the ground with this velocity and flies until it lands.
    void Launch(const Vec3& velocity);

    bool IsGrounded() const { return m_grounded; }
    // In the air, going up or down.
    bool IsFalling() const { return !m_grounded; }
    // Whether the last MoveToLocation found a path (false before any).
    bool HasPath() const { return m_request == Request::kFound; }
    // True after a MoveToLocation whose target cannot be reached.
    bool NoPath() const { return m_request == Request::kNoPath; }
    // Walking a path right now.
    bool IsFollowingPath() const { return m_following; }
    const std::vector<Vec3>& PathCorners() const { return m_corners; }
    // How fast the controller moved the character in its last step.
    const Vec3& Velocity() const { return m_velocity; }

    void Read(const Fields& fields) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate(float dt) override;

private:
    enum class Request { kNone, kFound, kNoPath };

    Vec3 PathVelocity(const Vec3& position, float dt, size_t& cornerAfter);
    Vec3 SlideHorizontally(PhysicsWorld& world, const Vec3& position, Vec3 move) const;
    Vec3 CapsuleCenter(const Vec3& feet) const;
    float CapsuleLift() const;
    uint32_t BlockMask(const PhysicsWorld& world) const;
    void RegisterMover();
    void FaceMovement(const Vec3& horizontal, float dt);

    float m_maxWalkSpeed = 6.0f;
    float m_minAnalogWalkSpeed = 0.0f;
    float m_rotationRate = 720.0f;
    float m_jumpImpulse = 5.0f;
    float m_gravityScale = 1.0f;
    float m_radius = 0.4f;
    float m_height = 1.8f;
    float m_stepHeight = 0.4f;
    uint32_t m_groundMask = 0;
    bool m_groundMaskSet = false;

    Vec3 m_input{0.0f};
    Vec3 m_moveDirection{0.0f};
    bool m_jumpRequested = false;
    bool m_grounded = false;
    Vec3 m_ownVelocity{0.0f};  // the velocity the controller keeps between steps (flight)
    Vec3 m_velocity{0.0f};     // reported
    // The last heading the character found it already faced, and the rotation it had then: the
    // same pair again needs no turn, and no angles worked out to see that.
    Vec3 m_facedHeading{0.0f};
    Quat m_facedRotation{0.0f, 0.0f, 0.0f, 0.0f};

    Request m_request = Request::kNone;
    bool m_following = false;
    std::vector<Vec3> m_corners;
    size_t m_nextCorner = 0;
    Vec3 m_target{0.0f};
    uint64_t m_plannedAtStep = 0;

    PhysicsWorld* m_moverWorld = nullptr;
};

}  // namespace engine
