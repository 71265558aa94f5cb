#include "engine/physics/PhysicsFixture.h"

#include "engine/physics/MeshCollider.h"

#include <gtest/gtest.h>

namespace {

using engine::GameObject;
using engine::RigidBody;
using engine::Vec3;
using physics_test::PhysicsFixture;
using physics_test::TriggerRecorder;

using RigidBodies = PhysicsFixture;

TEST_F(RigidBodies, ADroppedBoxComesToRestOnTheGround) {
    Ground(Vec3(0.0f), Vec3(20.0f, 1.0f, 20.0f));
    GameObject& crate = Box("crate", Vec3(0.0f, 3.0f, 0.0f), Vec3(1.0f));
    auto* body = crate.AddComponent<RigidBody>();
    Step(10);
    EXPECT_LT(crate.GetTransform().Position().y, 3.0f);  // it falls, and its Transform says so
    EXPECT_LT(body->Velocity().y, -1.0f);
    // With the first ten steps this makes 250, or 5 s: enough to land, settle and fall asleep.
    // Fewer steps could fail the sleep check below.
    Step(240);
    EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.05f);
    EXPECT_NEAR(crate.GetTransform().Position().x, 0.0f, 0.05f);
    EXPECT_LT(glm::length(body->Velocity()), 0.05f);
    EXPECT_TRUE(body->IsSleeping());
}

TEST_F(RigidBodies, AForceActsOverOneStep) {
    GameObject& puck = Sphere("puck", Vec3(0.0f), 0.5f);
    auto* body = puck.AddComponent<RigidBody>();
    body->SetUseGravity(false);
    body->SetMass(2.0f);
    body->AddForce(Vec3(10.0f, 0.0f, 0.0f));
    Step();
    // impulse = force x dt: 10 x 0.02 / 2 kg.
    EXPECT_NEAR(body->Velocity().x, 0.1f, 1e-4f);
    Step();
    EXPECT_NEAR(body->Velocity().x, 0.1f, 1e-4f);  // the force is used up
    // An impulse changes the velocity at once, with no step in between: 1 / 2 kg = 0.5.
    body->AddImpulse(Vec3(0.0f, 0.0f, 1.0f));
    EXPECT_NEAR(body->Velocity().z, 0.5f, 1e-4f);
}

TEST_F(RigidBodies, AKinematicBrickFallsOnceMadeDynamic) {
    Ground(Vec3(0.0f), Vec3(20.0f, 1.0f, 20.0f));
    GameObject& brick = Box("brick", Vec3(0.0f, 2.0f, 0.0f), Vec3(1.0f, 0.5f, 0.5f), "Default");
    auto* body = brick.AddComponent<RigidBody>();
    body->SetKinematic(true);
    body->AddForce(Vec3(0.0f, 1000.0f, 0.0f));  // ignored while kinematic
    Step(20);
    EXPECT_FLOAT_EQ(brick.GetTransform().Position().y, 2.0f);

    // The wall breaks: a new layer and dynamic at once, pushed away.
    brick.SetLayer(Layer("Brick"));
    body->SetKinematic(false);
    // Must follow SetKinematic(false), or the push would be ignored like the one above. 250 x 0.02
    // is an impulse of 5, so passing 4 needs a mass under 1.25; the brick keeps its default mass.
    body->AddForce(Vec3(250.0f, 0.0f, 0.0f));
    Step();
    EXPECT_GT(body->Velocity().x, 4.0f);
    Step(200);
    // Half of the 0.5 thickness. The brick may roll about its long side and still pass; standing
    // on end it would be at 0.5.
    EXPECT_NEAR(brick.GetTransform().Position().y, 0.25f, 0.05f);
    EXPECT_GT(brick.GetTransform().Position().x, 0.5f);
}

TEST_F(RigidBodies, BodiesMadeAtRunTimeJoinAtOnceAndCarryTheirChildrensColliders) {
    Ground(Vec3(0.0f), Vec3(20.0f, 1.0f, 20.0f));
    // An egg-shell piece: a body and a convex mesh added on the spot, then pushed.
    GameObject& shell = engine.CreateObject("shell");
    shell.GetTransform().SetPosition(Vec3(0.0f, 1.0f, 0.0f));
    auto* body = shell.AddComponent<RigidBody>();
    auto* mesh = shell.AddComponent<engine::MeshCollider>();
    mesh->SetConvex(true);
    mesh->SetShape("cube", Vec3(0.4f));
    body->AddForce(Vec3(0.0f, 0.0f, 200.0f));
    Step();
    EXPECT_GT(body->Velocity().z, 3.0f);
    // The ground has a collider but no RigidBody, so it does not count as a body.
    EXPECT_EQ(world.BodyCount(), 1);

    // A dumbbell: the body on the parent, its two spheres on children to either side. It lands on
    // both spheres, level, with its parent at sphere height.
    GameObject& bell = engine.CreateObject("bell");
    bell.GetTransform().SetPosition(Vec3(5.0f, 2.0f, 0.0f));
    for (float side : {-1.0f, 1.0f}) {
        GameObject& weight = engine.CreateObject("weight", &bell);
        weight.GetTransform().SetLocalPosition(Vec3(side, 0.0f, 0.0f));
        weight.AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
    }
    // Added after the children's colliders, the reverse of the shell above, so the body has to
    // gather shapes that already exist.
    bell.AddComponent<RigidBody>();
    Step(200);
    EXPECT_NEAR(bell.GetTransform().Position().y, 0.3f, 0.05f);
    EXPECT_NEAR(bell.GetChild(0)->GetTransform().Position().y, 0.3f, 0.05f);
    EXPECT_NEAR(bell.GetChild(1)->GetTransform().Position().y, 0.3f, 0.05f);
}

// Balls against boxes have a contact test of their own, which must also push out a ball whose
// centre a fast step took inside the box.
TEST_F(RigidBodies, BallsThrownAtABoxBounceOffItAndNeverPassThrough) {
    Box("wall", Vec3(3.0f, 0.0f, 0.0f), Vec3(1.0f, 4.0f, 4.0f));
    struct Throw {
        float radius;
        float speed;  // m/s along +x; 0.5 m a step at the fastest, past a small ball's radius
    };
    for (const Throw& t : {Throw{0.5f, 5.0f}, Throw{0.3f, 12.0f}, Throw{0.1f, 25.0f}}) {
        GameObject& ball = Sphere("ball", Vec3(0.0f), t.radius);
        auto* body = ball.AddComponent<RigidBody>();
        body->SetUseGravity(false);
        body->SetVelocity(Vec3(t.speed, 0.0f, 0.0f));
        Step(60);
        SCOPED_TRACE(testing::Message() << "radius " << t.radius << ", speed " << t.speed);
        EXPECT_LT(ball.GetTransform().Position().x, 2.5f - t.radius + 0.05f);
        EXPECT_LT(body->Velocity().x, 0.0f);  // on its way back
        engine.Destroy(ball);
        Step();
    }
}

TEST_F(RigidBodies, ABodyMovedByCodePushesTheBodiesItMeets) {
    Ground(Vec3(0.0f), Vec3(20.0f, 1.0f, 20.0f));
    GameObject& ball = Sphere("ball", Vec3(2.0f, 0.3f, 0.0f), 0.3f);
    auto* body = ball.AddComponent<RigidBody>();
    GameObject& paddle = Box("paddle", Vec3(-1.0f, 0.5f, 0.0f), Vec3(0.5f, 1.0f, 2.0f));
    MakeKinematic(paddle);
    paddle.AddComponent<physics_test::Mover>()->velocity = Vec3(3.0f, 0.0f, 0.0f);
    Step(60);  // 3.6 m on, the paddle's leading face is at x = 2.85, past where the ball lay
    EXPECT_GT(ball.GetTransform().Position().x, 2.5f);
    EXPECT_GT(body->Velocity().x, 1.0f);
}

TEST_F(RigidBodies, AFallingBodyMeetsTriggersOnTheWay) {
    GameObject& zone = Box("zone", Vec3(0.0f, 0.0f, 0.0f), Vec3(4.0f, 1.0f, 4.0f), "Trigger", true);
    auto* heard = zone.AddComponent<TriggerRecorder>();
    GameObject& rock = Sphere("rock", Vec3(0.0f, 3.0f, 0.0f), 0.25f);
    rock.AddComponent<RigidBody>();
    // The zone spans y from -0.5 to 0.5, so the rock of radius 0.25 touches it with its centre
    // between 0.75 and -0.75. 2 s of falling must carry it past both ends for one Enter and one
    // Exit.
    Step(100);
    EXPECT_EQ(heard->Count("Enter:rock"), 1) << heard->Joined();
    EXPECT_EQ(heard->Count("Exit:rock"), 1) << heard->Joined();
    EXPECT_LT(rock.GetTransform().Position().y, -0.75f);
}

TEST_F(RigidBodies, LayersThatDoNotCollideFallThroughEachOther) {
    world.SetLayerCollision(Layer("Debris"), Layer("Ground"), false);
    Ground(Vec3(0.0f), Vec3(20.0f, 1.0f, 20.0f));
    GameObject& shard = Box("shard", Vec3(0.0f, 1.0f, 0.0f), Vec3(0.5f), "Debris");
    shard.AddComponent<RigidBody>();
    // The control: same size, height and ground as the shard, but on a layer that still collides,
    // so it rests at half its size, 0.25.
    GameObject& crate = Box("crate", Vec3(3.0f, 1.0f, 0.0f), Vec3(0.5f), "Default");
    crate.AddComponent<RigidBody>();
    Step(100);
    EXPECT_LT(shard.GetTransform().Position().y, -5.0f);
    EXPECT_NEAR(crate.GetTransform().Position().y, 0.25f, 0.05f);
}

TEST_F(RigidBodies, AWorldWithNothingInItSteps) {
    Step(5);
    engine::RaycastHit hit;
    EXPECT_FALSE(
        world.Raycast(Vec3(0.0f), Vec3(0.0f, -1.0f, 0.0f), 10.0f, engine::PhysicsWorld::kAllLayers, hit));
    EXPECT_EQ(world.ColliderCount(), 0);
}

}  // namespace
