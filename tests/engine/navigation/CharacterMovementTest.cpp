#include "engine/physics/PhysicsFixture.h"

#include "engine/core/Math.h"
#include "engine/navigation/CharacterMovement.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/MeshCollider.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::CharacterMovement;
using engine::GameObject;
using engine::Vec3;
using physics_test::PhysicsFixture;
using physics_test::TriggerRecorder;

float Yaw(const engine::Transform& t) {
    const Vec3 f = t.Forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

// A field 40 x 40 with its top at y = 0 and an island 30 units off; a racer stands at the origin.
class Characters : public PhysicsFixture {
protected:
    Characters() {
        Ground(Vec3(0.0f), Vec3(40.0f, 1.0f, 40.0f));
        Ground(Vec3(50.0f, 0.0f, 0.0f), Vec3(10.0f, 1.0f, 10.0f));
        racer = &engine.CreateObject("racer");
        racer->SetLayer(Layer("Player"));
        mover = racer->AddComponent<CharacterMovement>();
        mover->SetMaxWalkSpeed(5.0f);
        Step();
    }

    // Steps until the racer is within `near` of `target` (horizontally) or `maxSteps` ran out.
    int WalkUntilNear(const Vec3& target, float near, int maxSteps) {
        for (int i = 0; i < maxSteps; ++i) {
            const Vec3 d = racer->GetTransform().Position() - target;
            if (std::hypot(d.x, d.z) < near) return i;
            Step();
        }
        return maxSteps;
    }

    GameObject* racer = nullptr;
    CharacterMovement* mover = nullptr;
};

TEST_F(Characters, StandsOnTheGroundItStartsOn) {
    EXPECT_TRUE(mover->IsGrounded());
    EXPECT_FALSE(mover->IsFalling());
    EXPECT_NEAR(racer->GetTransform().Position().y, 0.0f, 1e-3f);
}

TEST_F(Characters, ReachesATargetAlongTheNavigationMeshAndStops) {
    engine::NavMesh nav(engine);
    ASSERT_TRUE(nav.Build(engine.ActiveScene()));
    const Vec3 target(8.0f, 0.0f, 6.0f);
    ASSERT_TRUE(mover->MoveToLocation(target));
    EXPECT_TRUE(mover->HasPath());
    EXPECT_FALSE(mover->NoPath());
    // 10 units at 5 per second: about 2 seconds, 100 steps.
    const int steps = WalkUntilNear(target, 0.05f, 200);
    EXPECT_LT(steps, 110);
    EXPECT_GT(steps, 90);
    Step(5);
    EXPECT_FALSE(mover->IsFollowingPath());
    EXPECT_LT(glm::length(mover->Velocity()), 1e-3f);
    const Vec3 at = racer->GetTransform().Position();
    EXPECT_NEAR(at.x, 8.0f, 0.06f);
    EXPECT_NEAR(at.z, 6.0f, 0.06f);
    EXPECT_NEAR(at.y, 0.0f, 0.01f);
}

TEST_F(Characters, ReportsNoPathToAnIslandAndStaysPut) {
    engine::NavMesh nav(engine);
    ASSERT_TRUE(nav.Build(engine.ActiveScene()));
    EXPECT_FALSE(mover->MoveToLocation(Vec3(50.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(mover->NoPath());
    EXPECT_FALSE(mover->HasPath());
    Step(20);
    EXPECT_NEAR(racer->GetTransform().Position().x, 0.0f, 1e-3f);
    // A reachable target afterwards clears the answer.
    EXPECT_TRUE(mover->MoveToLocation(Vec3(3.0f, 0.0f, 0.0f)));
    EXPECT_FALSE(mover->NoPath());
}

TEST_F(Characters, WalksStraightWithoutANavigationMesh) {
    ASSERT_TRUE(mover->MoveToLocation(Vec3(0.0f, 0.0f, 5.0f)));
    EXPECT_LT(WalkUntilNear(Vec3(0.0f, 0.0f, 5.0f), 0.05f, 200), 60);
}

TEST_F(Characters, TurnsTowardItsWayAtTheSetRate) {
    struct Case {
        float rate;
        float yawAfterTenthSecond;
    };
    // Facing +z (yaw 0) and walking toward +x (yaw 90) for five steps.
    const Case cases[] = {{90.0f, 9.0f}, {300.0f, 30.0f}, {10000.0f, 90.0f}, {0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        racer->GetTransform().SetPositionAndRotation(Vec3(0.0f), engine::math::Identity());
        mover->SetRotationRate(c.rate);
        mover->SetMoveDirection(Vec3(1.0f, 0.0f, 0.0f));
        Step(5);
        EXPECT_NEAR(Yaw(racer->GetTransform()), c.yawAfterTenthSecond, 0.01f);
        mover->StopMovement();
    }
}

TEST_F(Characters, AnalogInputScalesTheSpeedDownToTheMinimum) {
    struct Case {
        float input;
        float minimum;
        float speed;
    };
    const Case cases[] = {
        {1.0f, 0.0f, 5.0f}, {0.5f, 0.0f, 2.5f}, {3.0f, 0.0f, 5.0f}, {0.2f, 2.0f, 2.0f}, {0.5f, 50.0f, 50.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        racer->GetTransform().SetPosition(Vec3(0.0f));
        mover->SetMinAnalogWalkSpeed(c.minimum);
        mover->AddInputVector(Vec3(0.0f, 0.0f, c.input));
        Step();
        EXPECT_NEAR(mover->Velocity().z, c.speed, 1e-3f);
        Step();  // the input was for one step only
        EXPECT_NEAR(mover->Velocity().z, 0.0f, 1e-3f);
    }
}

TEST_F(Characters, StopsAtABlockingBoxAndPassesWhenItIsDisabled) {
    // A guard's box across the way, 2 units thick, its near face at x = 4.
    GameObject& guard = Box("guard", Vec3(5.0f, 1.0f, 0.0f), Vec3(2.0f, 2.0f, 6.0f), "Default");
    const Vec3 target(10.0f, 0.0f, 0.0f);
    mover->MoveToLocation(target);
    Step(150);
    const float stoppedAt = racer->GetTransform().Position().x;
    EXPECT_LT(stoppedAt, 4.0f - mover->Radius());
    EXPECT_GT(stoppedAt, 4.0f - mover->Radius() - 0.05f);
    EXPECT_NEAR(racer->GetTransform().Position().z, 0.0f, 1e-3f);

    guard.GetComponent<engine::Collider>()->SetEnabled(false);
    mover->MoveToLocation(target);
    EXPECT_LT(WalkUntilNear(target, 0.05f, 200), 150);

    // Enabled again while the racer stands in it: it is pushed out, not stuck.
    racer->GetTransform().SetPosition(Vec3(4.5f, 0.0f, 0.0f));
    guard.GetComponent<engine::Collider>()->SetEnabled(true);
    mover->StopMovement();
    Step(2);
    EXPECT_LT(racer->GetTransform().Position().x, 4.0f - mover->Radius() + 0.02f);
}

TEST_F(Characters, SlidesAlongAWallItMeetsAtAnAngle) {
    Box("wall", Vec3(3.0f, 1.0f, 0.0f), Vec3(1.0f, 2.0f, 20.0f), "Default");
    mover->SetMoveDirection(glm::normalize(Vec3(1.0f, 0.0f, 1.0f)));
    Step(100);
    const Vec3 p = racer->GetTransform().Position();
    EXPECT_LT(p.x, 2.5f - mover->Radius() + 0.02f);
    EXPECT_GT(p.z, 4.0f);  // it kept going along the wall
}

TEST_F(Characters, GroundLayersAndItsOwnCollidersNeverBlockIt) {
    // A ramp on the Ground layer is walked up, and the racer's own box is ignored.
    GameObject& ramp = engine.CreateObject("ramp");
    ramp.SetLayer(Layer("Ground"));
    ramp.GetTransform().SetPosition(Vec3(0.0f, 0.5f, 6.0f));
    ramp.AddComponent<engine::MeshCollider>()->SetShape("ramp", Vec3(4.0f, 1.0f, 4.0f));
    racer->AddComponent<engine::BoxCollider>()->SetSize(Vec3(1.0f));
    mover->MoveToLocation(Vec3(0.0f, 0.0f, 7.0f));
    EXPECT_LT(WalkUntilNear(Vec3(0.0f, 0.0f, 7.0f), 0.05f, 200), 200);
    // Half way up a slope that climbs 1 over 4 from z = 4.
    EXPECT_NEAR(racer->GetTransform().Position().y, 0.75f, 0.05f);
}

TEST_F(Characters, FallsBelowTheTrackWhenPushedOffTheEdge) {
    racer->GetTransform().SetPosition(Vec3(21.0f, 0.0f, 0.0f));  // the field ends at x = 20
    Step();
    EXPECT_TRUE(mover->IsFalling());
    Step(100);
    EXPECT_LT(racer->GetTransform().Position().y, -10.0f);
    EXPECT_TRUE(mover->IsFalling());
}

TEST_F(Characters, JumpsLeavesTheGroundAndLandsAgain) {
    mover->SetJumpImpulse(5.0f);
    mover->Jump();
    mover->StopJumping();
    Step(3);
    EXPECT_TRUE(mover->IsGrounded());  // withdrawn before the step

    mover->Jump();
    Step();
    EXPECT_TRUE(mover->IsFalling());
    EXPECT_GT(racer->GetTransform().Position().y, 0.05f);
    // 5 up against 9.81 down: about a second in the air.
    Step(40);
    EXPECT_TRUE(mover->IsFalling());
    EXPECT_GT(racer->GetTransform().Position().y, 0.3f);
    Step(25);
    EXPECT_TRUE(mover->IsGrounded());
    EXPECT_NEAR(racer->GetTransform().Position().y, 0.0f, 1e-3f);
    Step(60);
    EXPECT_TRUE(mover->IsGrounded());  // one request, one jump

    // A throw carries it sideways until it lands.
    mover->Launch(Vec3(4.0f, 4.0f, 0.0f));
    Step(60);
    EXPECT_TRUE(mover->IsGrounded());
    EXPECT_NEAR(racer->GetTransform().Position().x, 4.0f * 8.0f / 9.81f, 0.2f);
}

TEST_F(Characters, ItsOwnTriggerMeetsRestingFoodsOnTheWay) {
    auto* trigger = racer->AddComponent<engine::SphereCollider>();
    trigger->SetRadius(0.5f);
    trigger->SetCenter(Vec3(0.0f, 0.5f, 0.0f));
    trigger->SetTrigger(true);
    auto* heard = racer->AddComponent<TriggerRecorder>();
    for (int i = 1; i <= 5; ++i)
        Sphere("food", Vec3(0.0f, 0.3f, 2.0f * static_cast<float>(i)), 0.3f, "Food", true);
    mover->MoveToLocation(Vec3(0.0f, 0.0f, 12.0f));
    Step(150);
    EXPECT_EQ(heard->Count("Enter:food"), 5) << heard->Joined();
    // Foods do not block it: it got to the end.
    EXPECT_NEAR(racer->GetTransform().Position().z, 12.0f, 0.06f);
}

}  // namespace
