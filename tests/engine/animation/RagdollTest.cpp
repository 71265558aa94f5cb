/*
 * Drives a small jointed body through a real engine and physics world and checks where its ragdoll
 * parts are while alive, dead and being revived. The fixture instantiates the body; each test then
 * changes the ragdoll's state, mode or pin, steps whole frames, and compares the leg and hips with
 * the pose the animator reports. Tests that kill the body more than once revive it and let it run
 * in between, so that every fall starts from the animated pose. The last test builds its own
 * engine without physics.
 */
#include "engine/animation/AnimationComponents.h"
#include "engine/animation/Animator.h"
#include "engine/animation/Ragdoll.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Ragdoll;
using engine::Vec3;

// A body standing 2 units up: hips with one swinging leg, both ragdoll parts.
constexpr const char* kBody = R"({
  "name": "Body", "position": [0, 2, 0],
  "components": [
    { "type": "Animator", "defaultState": "Ani_Run", "states": {
      "Ani_Run": { "loop": true, "length": 1, "tracks": [
        { "path": "Hips/LegL", "position": [[0, [0.3, -0.5, 0]], [0.5, [0.3, -0.4, 0]], [1, [0.3, -0.5, 0]]],
                               "rotation": [[0, [20, 0, 0]], [0.5, [-20, 0, 0]], [1, [20, 0, 0]]] } ] },
      "Ani_Fly": { "loop": true, "length": 1, "tracks": [
        { "path": "Hips/LegL", "position": [[0, [0.3, -0.5, 0]]], "rotation": [[0, [90, 0, 0]]] } ] } } },
    { "type": "Ragdoll", "killDuration": 0, "blendTime": 0.3,
      "parts": [ "Hips", { "path": "Hips/LegL", "mass": 0.5, "radius": 0.1 }, "Hips/Tail" ] } ],
  "children": [ { "name": "Hips", "position": [0, 1, 0], "children": [ { "name": "LegL" } ] } ]
})";

// Members are destroyed in reverse order, so the physics world, which is built on the engine, goes
// before it. The raw pointers are filled by SetUp and are not owned here.
struct RagdollFixture : ::testing::Test {
    Engine engine;
    engine::PhysicsWorld physics{engine};
    std::unique_ptr<engine::Prefab> prefab;
    GameObject* body = nullptr;
    Ragdoll* ragdoll = nullptr;
    engine::Animator* animator = nullptr;
    engine::Transform* leg = nullptr;
    engine::Transform* hips = nullptr;

    void SetUp() override {
        engine::RegisterAnimationComponents(engine.Factory());
        prefab = engine::Prefab::Parse(kBody, "Body.json");
        ASSERT_TRUE(prefab);
        // Capturing has to start before Instantiate, since that is when the unknown part is
        // reported.
        engine::LogCapture capture;
        body = engine.Instantiate(*prefab);
        ASSERT_TRUE(body);
        EXPECT_TRUE(capture.Contains("Hips/Tail", spdlog::level::warn));  // a part that names nothing
        ragdoll = body->GetComponent<Ragdoll>();
        animator = body->GetComponent<engine::Animator>();
        ASSERT_TRUE(ragdoll && animator);
        leg = body->GetTransform().Find("Hips/LegL");
        hips = body->GetTransform().Find("Hips");
    }
    void Run(float seconds, float dt = 1.0f / 60.0f) {
        // Adding 0.5 rounds to the nearest frame, so a quotient just under a whole number loses
        // none: 0.3 s at 1/60 is 18 frames, 0.05 s is 3.
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i)
            engine.Frame(dt);
    }
    // How far the leg is from where the animation puts it (the hips at their rest place): its
    // world distance plus its turn away from the animated rotation (90 degrees counting as 1).
    float DistanceToAnimatedPose() const {
        engine::LocalPose pose;
        // With no animated pose to compare, the huge value fails the checks for closeness instead
        // of passing as zero.
        if (!animator->AnimatedPose(*leg, pose)) return 1e9f;
        // The leg's pose is relative to the hips, so their rest offset is added first. At the
        // start of Ani_Run that gives (0.3, 0.5, 0) in the body's space, 2.5 units up in the
        // world. Using the rest offset and not the hips' present place makes fallen hips count as
        // distance too.
        const Vec3 wanted = body->GetTransform().TransformPoint(Vec3(0.0f, 1.0f, 0.0f) + pose.position);
        return glm::length(leg->Position() - wanted) +
               engine::math::AngleBetween(leg->LocalRotation(), pose.rotation) / 90.0f;
    }
    bool Kinematic(engine::Transform& t) const {
        // Call this for ragdoll parts only: the pointer is used unchecked, and the prefab itself
        // lists no RigidBody.
        return t.GetGameObject().GetComponent<engine::RigidBody>()->IsKinematic();
    }
};

TEST_F(RagdollFixture, AliveItsPartsFollowTheAnimationAsKinematicBodies) {
    Run(0.4f);
    EXPECT_FALSE(ragdoll->IsSimulating());
    EXPECT_TRUE(Kinematic(*leg));
    EXPECT_TRUE(Kinematic(*hips));
    EXPECT_LT(DistanceToAnimatedPose(), 1e-4f);
    // The body stands at 2 and the hips 1 above it; no track moves the hips.
    EXPECT_FLOAT_EQ(hips->Position().y, 3.0f);
}

TEST_F(RagdollFixture, DeadPartsFallUnderGravityAndStayNearTheBodyWhenHalfPinned) {
    // The drops are in world units over one second. The hips are held to the lower bound only.
    struct Case {
        float pin;
        float minDrop;
        float maxDrop;
    };
    // Unpinned, a part falls freely (4.9 units in a second); half pinned it sags but hangs on.
    for (const Case c : {Case{0.0f, 3.0f, 6.0f}, Case{0.5f, 0.3f, 2.0f}}) {
        Run(0.3f);
        const float legStart = leg->Position().y;
        const float hipsStart = hips->Position().y;
        // The prefab's kill duration is 0, so the pin set here counts from the moment of the kill.
        ragdoll->SetPinWeight(c.pin);
        ragdoll->Kill();
        EXPECT_TRUE(ragdoll->IsSimulating());
        EXPECT_FALSE(Kinematic(*leg));
        Run(1.0f);
        EXPECT_GT(legStart - leg->Position().y, c.minDrop) << c.pin;
        EXPECT_LT(legStart - leg->Position().y, c.maxDrop) << c.pin;
        EXPECT_GT(hipsStart - hips->Position().y, c.minDrop) << c.pin;
        EXPECT_GT(DistanceToAnimatedPose(), 0.05f) << c.pin;  // the animation no longer drives it
        // One second is well past the 0.3 s blend, so the next case starts from the animated pose
        // again.
        ragdoll->Revive();
        Run(1.0f);
    }
}

TEST_F(RagdollFixture, HalfPinnedPartsStillTurnTowardTheAnimation) {
    // Dead, the animation turns the leg 90 degrees; a half-pinned leg follows loosely, an
    // unpinned one keeps the turn it had.
    for (const float pin : {0.5f, 0.0f}) {
        // Needed on the second round, which would otherwise start in Ani_Fly, already at the
        // target turn.
        animator->Play("Ani_Run");
        Run(0.5f);
        ragdoll->SetPinWeight(pin);
        ragdoll->Kill();
        animator->Play("Ani_Fly");
        Run(0.05f);
        // Ani_Fly's turn is relative to the hips, so their world rotation goes in front to make it
        // comparable with the leg's world rotation. Its single key keeps the target still, so it
        // is worked out once.
        const engine::Quat wanted = hips->Rotation() * engine::math::EulerToQuat(Vec3(90.0f, 0.0f, 0.0f));
        const float before = engine::math::AngleBetween(leg->Rotation(), wanted);
        Run(1.5f);
        const float after = engine::math::AngleBetween(leg->Rotation(), wanted);
        if (pin > 0.0f) {
            EXPECT_LT(after, 20.0f);
        } else {
            EXPECT_NEAR(after, before, 1.0f);
        }
        ragdoll->Revive();
        Run(0.5f);
    }
}

TEST_F(RagdollFixture, RevivedPartsBlendBackToTheAnimatedPose) {
    Run(0.3f);
    ragdoll->SetPinWeight(0.0f);
    ragdoll->Kill();
    // Free fall for 0.8 s is about 3.1 units, well clear of the 1 unit asked for below.
    Run(0.8f);
    const float fallen = DistanceToAnimatedPose();
    ASSERT_GT(fallen, 1.0f);

    ragdoll->Revive();
    EXPECT_FALSE(ragdoll->IsSimulating());
    EXPECT_TRUE(Kinematic(*leg));
    EXPECT_TRUE(ragdoll->IsBlendingBack());
    // A third of the 0.3 s blend, so the leg must be strictly between the fallen and the animated
    // pose.
    Run(0.1f);
    const float midway = DistanceToAnimatedPose();
    EXPECT_LT(midway, fallen);  // on its way back, not snapped
    EXPECT_GT(midway, 0.05f);
    // Together with the first 0.1 s this passes the end of the blend.
    Run(0.3f);
    EXPECT_FALSE(ragdoll->IsBlendingBack());
    EXPECT_LT(DistanceToAnimatedPose(), 1e-4f);
    EXPECT_NEAR(hips->LocalPosition().y, 1.0f, 1e-4f);  // back at its rest place
    Run(0.5f);                                          // and the animation drives it again
    EXPECT_LT(DistanceToAnimatedPose(), 1e-4f);
}

TEST_F(RagdollFixture, AKillDurationEasesIntoLimpness) {
    ragdoll->SetPinWeight(0.0f);
    ragdoll->SetKillDuration(1.0f);
    Run(0.3f);
    const float start = leg->Position().y;
    ragdoll->Kill();
    Run(0.3f);
    const float slowDrop = start - leg->Position().y;
    // The pin eases from 1 toward the set weight of 0 over one second, so after 0.3 s it is still
    // near 0.7.
    EXPECT_GT(ragdoll->EffectivePin(), 0.5f);
    // Back to the animated pose, so that the second drop is measured from a comparable start.
    ragdoll->Revive();
    Run(1.0f);

    ragdoll->SetKillDuration(0.0f);
    const float again = leg->Position().y;
    ragdoll->Kill();
    Run(0.3f);
    // With no easing the leg falls freely, about 0.44 units in 0.3 s.
    EXPECT_GT(again - leg->Position().y, slowDrop + 0.05f);
}

TEST_F(RagdollFixture, SettingsMatchTheBodysSwitch) {
    // The body opens with dead, active, pin 0.5 and closes with alive, disabled, pin 1.
    ragdoll->SetKillDuration(0.0f);
    // Simulation takes both a dead state and an active mode; the checks below cover the pair and
    // show that dead alone is not enough.
    ragdoll->SetState(Ragdoll::State::Dead);
    ragdoll->SetMode(Ragdoll::Mode::Active);
    ragdoll->SetPinWeight(0.5f);
    EXPECT_TRUE(ragdoll->IsSimulating());
    EXPECT_FLOAT_EQ(ragdoll->EffectivePin(), 0.5f);
    ragdoll->SetState(Ragdoll::State::Alive);
    ragdoll->SetMode(Ragdoll::Mode::Disabled);
    ragdoll->SetPinWeight(1.0f);
    EXPECT_FALSE(ragdoll->IsSimulating());
    EXPECT_FLOAT_EQ(ragdoll->EffectivePin(), 1.0f);
    // Dead but disabled stays animated.
    ragdoll->SetState(Ragdoll::State::Dead);
    ragdoll->SetPinWeight(0.0f);
    EXPECT_FALSE(ragdoll->IsSimulating());
}

TEST_F(RagdollFixture, TheKillDurationCountsFromTheKillEvenWhileSwitchedOff) {
    ragdoll->SetKillDuration(1.0f);
    ragdoll->SetPinWeight(0.0f);
    ragdoll->SetMode(Ragdoll::Mode::Disabled);
    ragdoll->SetState(Ragdoll::State::Dead);
    Run(0.6f);
    EXPECT_FALSE(ragdoll->IsSimulating());
    ragdoll->SetMode(Ragdoll::Mode::Active);
    EXPECT_TRUE(ragdoll->IsSimulating());
    // 0.6 s of the one second have gone, leaving 1 - 0.6 = 0.4. Had the count begun when the mode
    // became active, the pin would still be about 1.
    EXPECT_NEAR(ragdoll->EffectivePin(), 0.4f, 0.05f);
}

TEST(RagdollWithoutPhysics, StaysAnimatedAndSaysWhy) {
    Engine engine;
    engine::RegisterAnimationComponents(engine.Factory());
    auto prefab = engine::Prefab::Parse(kBody, "Body.json");
    GameObject* body = engine.Instantiate(*prefab);
    auto* ragdoll = body->GetComponent<Ragdoll>();
    // Opened after Instantiate, so it holds what the kill logs and not the warning about the
    // unknown part.
    engine::LogCapture capture;
    ragdoll->Kill();
    EXPECT_FALSE(ragdoll->IsSimulating());
    EXPECT_TRUE(capture.Contains("no physics world", spdlog::level::warn));
}

}  // namespace
