#include "engine/physics/PhysicsFixture.h"

#include "engine/core/Engine.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RigidBody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::RaycastHit;
using engine::TriggerQuery;
using engine::Vec3;
using physics_test::PhysicsFixture;

class Raycasts : public PhysicsFixture {
protected:
    Raycasts() {
        // Down from y = 10 at the origin a ray passes a solid box of the Default layer (top 3),
        // a trigger on the Ground layer (top 1.5) and reaches the ground (top 0).
        Ground(Vec3(0.0f), Vec3(20.0f, 1.0f, 20.0f));
        Box("crate", Vec3(0.0f, 2.5f, 0.0f), Vec3(1.0f), "Default");
        Box("zone", Vec3(0.0f, 1.0f, 0.0f), Vec3(1.0f), "Ground", true);
        Step();
    }
};

TEST_F(Raycasts, ALayerMaskedRayHitsTheGroundAndIgnoresOtherLayers) {
    RaycastHit hit;
    ASSERT_TRUE(
        world.Raycast(Vec3(0.0f, 10.0f, 0.0f), Vec3(0.0f, -2.0f, 0.0f), 50.0f, Mask({"Ground"}), hit));
    EXPECT_EQ(hit.collider->GetGameObject().Name(), "Ground");
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    EXPECT_NEAR(hit.distance, 10.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);

    // The same ray against every layer stops at the crate.
    ASSERT_TRUE(world.Raycast(Vec3(0.0f, 10.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f), 50.0f,
                              engine::PhysicsWorld::kAllLayers, hit));
    EXPECT_EQ(hit.collider->GetGameObject().Name(), "crate");
    EXPECT_NEAR(hit.point.y, 3.0f, 1e-3f);
}

TEST_F(Raycasts, TriggersAreSkippedUnlessAskedFor) {
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast(Vec3(0.0f, 10.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f), 50.0f, Mask({"Ground"}), hit,
                              TriggerQuery::kInclude));
    EXPECT_EQ(hit.collider->GetGameObject().Name(), "zone");
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
}

TEST_F(Raycasts, RaysStopAtTheirLengthAndMissWhatIsNotThere) {
    RaycastHit hit;
    EXPECT_FALSE(
        world.Raycast(Vec3(0.0f, 10.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f), 9.9f, Mask({"Ground"}), hit));
    EXPECT_FALSE(
        world.Raycast(Vec3(50.0f, 10.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f), 50.0f, Mask({"Ground"}), hit));
    EXPECT_FALSE(world.Raycast(Vec3(0.0f, 10.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f), 50.0f,
                               engine::PhysicsWorld::kAllLayers, hit));
    EXPECT_FALSE(
        world.Raycast(Vec3(0.0f, 10.0f, 0.0f), Vec3(0.0f), 50.0f, engine::PhysicsWorld::kAllLayers, hit));
}

// Boxes (every racer's ground, every step) are met in closed form: on the face itself, from any
// side, on a turned box too; a ray that starts inside a box goes on to what lies beyond it.
TEST_F(Raycasts, BoxesAreMetOnTheirFacesAndNotFromInside) {
    GameObject& turned = Box("turned", Vec3(8.0f, 0.5f, 0.0f), Vec3(1.0f), "Default");
    turned.GetTransform().SetRotation(glm::angleAxis(glm::radians(30.0f), Vec3(0.0f, 1.0f, 0.0f)));
    Step();
    const float slant = 0.5f / std::cos(glm::radians(30.0f));
    struct Case {
        const char* name;
        Vec3 origin;
        Vec3 direction;
        const char* hitName;
        Vec3 point;
        Vec3 normal;  // x and z of a turned face only up to sign
    };
    const Case cases[] = {
        {"down on the top", Vec3(0.3f, 10.0f, -0.2f), Vec3(0.0f, -1.0f, 0.0f), "crate",
         Vec3(0.3f, 3.0f, -0.2f), Vec3(0.0f, 1.0f, 0.0f)},
        {"up at the bottom", Vec3(0.0f, 0.5f, 0.4f), Vec3(0.0f, 1.0f, 0.0f), "crate", Vec3(0.0f, 2.0f, 0.4f),
         Vec3(0.0f, -1.0f, 0.0f)},
        {"slanting at a side", Vec3(-3.0f, 3.5f, 0.0f), Vec3(1.0f, -0.5f, 0.0f), "crate",
         Vec3(-0.5f, 2.25f, 0.0f), Vec3(-1.0f, 0.0f, 0.0f)},
        {"from inside, on to the ground", Vec3(0.0f, 2.5f, 0.0f), Vec3(0.0f, -1.0f, 0.0f), "Ground",
         Vec3(0.0f, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f)},
        {"at a turned box", Vec3(0.0f, 0.5f, 0.0f) + Vec3(4.0f, 0.0f, 0.0f), Vec3(1.0f, 0.0f, 0.0f), "turned",
         Vec3(8.0f - slant, 0.5f, 0.0f), Vec3(-std::cos(glm::radians(30.0f)), 0.0f, 0.5f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        ASSERT_TRUE(world.Raycast(c.origin, c.direction, 50.0f, engine::PhysicsWorld::kAllLayers, hit));
        EXPECT_EQ(hit.collider->GetGameObject().Name(), c.hitName);
        EXPECT_NEAR(hit.point.x, c.point.x, 1e-5f);
        EXPECT_NEAR(hit.point.y, c.point.y, 1e-5f);
        EXPECT_NEAR(hit.point.z, c.point.z, 1e-5f);
        EXPECT_NEAR(hit.distance, glm::length(c.point - c.origin), 1e-4f);
        EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-5f);
        EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-5f);
        EXPECT_NEAR(std::abs(hit.normal.z), std::abs(c.normal.z), 1e-5f);
    }
}

TEST_F(Raycasts, RaysSeeWhereObjectsAreNowAndHowBigTheyAre) {
    GameObject* ground = engine.Find("Ground");
    ASSERT_NE(ground, nullptr);
    // Moved by code between steps: a ray right after sees the new place.
    ground->GetTransform().Translate(Vec3(0.0f, -2.0f, 0.0f));
    RaycastHit hit;
    ASSERT_TRUE(
        world.Raycast(Vec3(0.0f, 10.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f), 50.0f, Mask({"Ground"}), hit));
    EXPECT_NEAR(hit.point.y, -2.0f, 1e-3f);

    // A sphere of radius 0.5 on an object scaled by 3 is hit 1.5 from its centre.
    GameObject& ball = Sphere("ball", Vec3(8.0f, 5.0f, 0.0f), 0.5f, "Default");
    ball.GetTransform().SetLocalScale(Vec3(3.0f));
    ASSERT_TRUE(
        world.Raycast(Vec3(8.0f, 5.0f, -10.0f), Vec3(0.0f, 0.0f, 1.0f), 50.0f, Mask({"Default"}), hit));
    EXPECT_EQ(hit.collider->GetGameObject().Name(), "ball");
    EXPECT_NEAR(hit.point.z, -1.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
}

// Queries near the same spot reuse what they learnt of the resting colliders there; a resting
// collider that comes, moves or goes between two queries of one frame is seen by the second.
TEST_F(Raycasts, RestingCollidersThatComeMoveOrGoBetweenQueriesAreSeenAtOnce) {
    const uint32_t solid = Mask({"Default", "Ground"});
    const Vec3 above(5.0f, 10.0f, 0.0f);
    const auto rayHit = [&](RaycastHit& hit) {
        return world.Raycast(above, Vec3(0.0f, -1.0f, 0.0f), 50.0f, solid, hit);
    };
    const auto sweepHit = [&](engine::SweepHit& hit) {
        return world.SweepCapsule(above, Vec3(5.0f, -1.0f, 0.0f), 0.5f, 2.0f, solid, nullptr, hit);
    };
    // A capsule standing with its foot 0.1 into whatever top is at y = 2.
    const auto push = [&] {
        return world.CapsulePenetration(Vec3(5.0f, 2.9f, 0.0f), 0.5f, 2.0f, solid, nullptr);
    };

    RaycastHit ray;
    engine::SweepHit sweep;
    ASSERT_TRUE(rayHit(ray));
    EXPECT_EQ(ray.collider->GetGameObject().Name(), "Ground");
    ASSERT_TRUE(sweepHit(sweep));
    EXPECT_EQ(sweep.collider->GetGameObject().Name(), "Ground");
    EXPECT_EQ(push(), Vec3(0.0f));

    // A block arrives away from the casts, with no step in between: they still meet the ground.
    GameObject& block = Box("block", Vec3(-5.0f, 1.0f, 5.0f), Vec3(2.0f), "Default");
    ASSERT_TRUE(rayHit(ray));
    EXPECT_EQ(ray.collider->GetGameObject().Name(), "Ground");

    // Placed under them in the frame it arrived (so still resting), its top at y = 2.
    block.GetTransform().SetPosition(Vec3(5.0f, 1.0f, 0.0f));
    ASSERT_TRUE(rayHit(ray));
    EXPECT_EQ(ray.collider->GetGameObject().Name(), "block");
    EXPECT_NEAR(ray.point.y, 2.0f, 1e-3f);
    ASSERT_TRUE(sweepHit(sweep));
    EXPECT_EQ(sweep.collider->GetGameObject().Name(), "block");
    EXPECT_NEAR(push().y, 0.1f, 1e-2f);

    // After a step its collider goes.
    Step();
    block.GetComponent<engine::BoxCollider>()->SetEnabled(false);
    ASSERT_TRUE(rayHit(ray));
    EXPECT_EQ(ray.collider->GetGameObject().Name(), "Ground");
    ASSERT_TRUE(sweepHit(sweep));
    EXPECT_EQ(sweep.collider->GetGameObject().Name(), "Ground");
    EXPECT_EQ(push(), Vec3(0.0f));
}

// Moving colliders going away (a solid and a trigger) leave the moving solid that stays in sight
// of the queries that are blind to triggers.
TEST_F(Raycasts, AMovingSolidStaysInSightWhileOtherMovingCollidersGo) {
    GameObject& left = Box("left", Vec3(-6.0f, 1.0f, 0.0f), Vec3(2.0f), "Default");
    GameObject& right = Box("right", Vec3(6.0f, 1.0f, 0.0f), Vec3(2.0f), "Default");
    GameObject& aura = Sphere("aura", Vec3(6.0f, 1.0f, 0.0f), 1.5f, "Default", true);
    for (GameObject* o : {&left, &right, &aura})
        MakeKinematic(*o);
    Step();
    left.GetComponent<engine::BoxCollider>()->SetEnabled(false);
    aura.GetComponent<engine::SphereCollider>()->SetEnabled(false);
    Step();

    const uint32_t solid = Mask({"Default", "Ground"});
    RaycastHit ray;
    ASSERT_TRUE(world.Raycast(Vec3(6.0f, 10.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f), 50.0f, solid, ray));
    EXPECT_EQ(ray.collider->GetGameObject().Name(), "right");
    engine::SweepHit sweep;
    ASSERT_TRUE(world.SweepCapsule(Vec3(6.0f, 10.0f, 0.0f), Vec3(6.0f, -1.0f, 0.0f), 0.5f, 2.0f, solid,
                                   nullptr, sweep));
    EXPECT_EQ(sweep.collider->GetGameObject().Name(), "right");
    EXPECT_GT(world.CapsulePenetration(Vec3(6.0f, 2.9f, 0.0f), 0.5f, 2.0f, solid, nullptr).y, 0.05f);
}

TEST_F(Raycasts, EachCapsuleQueryHasItsOwnSize) {
    // Queries one after another, each with another size: each meets the ground (top 0, away from
    // the crate) where its own capsule's bottom, height / 2 below its centre, would.
    struct SizeCase {
        float radius;
        float height;
    };
    const SizeCase cases[] = {{0.5f, 2.0f}, {0.25f, 1.0f}, {1.0f, 3.0f}, {0.25f, 2.0f}, {0.4f, 0.8f}};
    const uint32_t solid = Mask({"Default", "Ground"});
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "radius " << c.radius << ", height " << c.height);
        engine::SweepHit hit;
        ASSERT_TRUE(world.SweepCapsule(Vec3(5.0f, 10.0f, 0.0f), Vec3(5.0f, -1.0f, 0.0f), c.radius, c.height,
                                       solid, nullptr, hit));
        EXPECT_EQ(hit.collider->GetGameObject().Name(), "Ground");
        EXPECT_NEAR(hit.fraction * 11.0f, 10.0f - c.height * 0.5f, 0.02f);
        // Sunk 0.2 into the ground: pushed 0.2 up.
        const Vec3 push = world.CapsulePenetration(Vec3(5.0f, c.height * 0.5f - 0.2f, 0.0f), c.radius,
                                                   c.height, solid, nullptr);
        EXPECT_NEAR(push.y, 0.2f, 0.02f);
        EXPECT_NEAR(push.x, 0.0f, 1e-3f);
        // Just clear of it: no push.
        EXPECT_EQ(world.CapsulePenetration(Vec3(5.0f, c.height * 0.5f + 0.05f, 0.0f), c.radius, c.height,
                                           solid, nullptr),
                  Vec3(0.0f));
    }
}

TEST(PhysicsWorldLifetime, AWorldMadeLaterTakesInWhatIsThereAndOneGoneFirstLetsGo) {
    engine::Engine engine;
    GameObject& ground = engine.CreateObject("Ground");
    ground.SetLayer(engine.Layers().NameToLayer("Ground"));
    ground.AddComponent<engine::BoxCollider>()->SetSize(Vec3(10.0f, 1.0f, 10.0f));
    auto* crate = engine.CreateObject("crate").AddComponent<engine::BoxCollider>();
    crate->GetTransform().SetPosition(Vec3(0.0f, 3.0f, 0.0f));
    auto* body = crate->GetGameObject().AddComponent<engine::RigidBody>();
    EXPECT_FALSE(crate->InWorld());
    {
        engine::PhysicsWorld world(engine);
        EXPECT_EQ(engine.GetService<engine::PhysicsWorld>(), &world);
        EXPECT_EQ(world.ColliderCount(), 2);
        EXPECT_EQ(world.BodyCount(), 1);
        RaycastHit hit;
        EXPECT_TRUE(world.Raycast(Vec3(0.0f, 10.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f), 20.0f,
                                  engine.Layers().Mask({"Ground"}), hit));
        for (int i = 0; i < 100; ++i)
            engine.Frame(0.02f);
        EXPECT_NEAR(crate->GetTransform().Position().y, 1.0f, 0.05f);
    }
    // The world is gone; the components live on without it.
    EXPECT_EQ(engine.GetService<engine::PhysicsWorld>(), nullptr);
    EXPECT_FALSE(crate->InWorld());
    body->AddForce(Vec3(1.0f));
    crate->SetSize(Vec3(2.0f));
    crate->GetGameObject().SetActive(false);
    engine.Frame(0.02f);
    engine.Destroy(ground);
    engine.Frame(0.02f);
}

}  // namespace

namespace {

// An object growing step by step (a food popping in, a body punch-scaling): each step the ray
// meets the shape at its new size, whether it rests, rides a kinematic body or hangs under one.
TEST(RescaledShapes, AreMetAtTheirNewSizeEveryStep) {
    enum class Kind { kSphere, kBox, kCapsule };
    enum class Holder { kNone, kBody, kBodyParent };
    struct Case {
        const char* name;
        Kind kind;
        Holder holder;
    };
    const Case cases[] = {
        {"resting sphere", Kind::kSphere, Holder::kNone},
        {"resting box", Kind::kBox, Holder::kNone},
        {"resting capsule", Kind::kCapsule, Holder::kNone},
        {"sphere on a body", Kind::kSphere, Holder::kBody},
        {"box on a body", Kind::kBox, Holder::kBody},
        {"capsule under a body", Kind::kCapsule, Holder::kBodyParent},
        {"box under a body", Kind::kBox, Holder::kBodyParent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine engine;
        engine::PhysicsWorld world(engine);
        GameObject& root = engine.CreateObject("root");
        GameObject& shape = c.holder == Holder::kBodyParent ? engine.CreateObject("part", &root) : root;
        if (c.holder != Holder::kNone) root.AddComponent<engine::RigidBody>()->SetKinematic(true);
        // Half a unit across the ray's way (along z) at scale 1.
        switch (c.kind) {
            case Kind::kSphere:
                shape.AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
                break;
            case Kind::kBox:
                shape.AddComponent<engine::BoxCollider>()->SetSize(Vec3(1.0f));
                break;
            case Kind::kCapsule: {
                auto* capsule = shape.AddComponent<engine::CapsuleCollider>();
                capsule->SetRadius(0.5f);
                capsule->SetHeight(3.0f);
                break;
            }
        }
        for (const float scale : {0.1f, 0.4f, 1.0f, 2.5f, 1.3f}) {
            root.GetTransform().SetLocalScale(Vec3(scale));
            engine.Frame(0.02f);
            RaycastHit hit;
            ASSERT_TRUE(world.Raycast(Vec3(0.0f, 0.0f, -10.0f), Vec3(0.0f, 0.0f, 1.0f), 20.0f,
                                      engine::PhysicsWorld::kAllLayers, hit))
                << "scale " << scale;
            // Bullet's ray test against small boxes is good to about a hundredth.
            EXPECT_NEAR(hit.point.z, -0.5f * scale, 1e-2f) << "scale " << scale;
        }
        engine.Shutdown();
    }
}

TEST(RescaledShapes, FollowTheirParentsScaleWhateverHappensBeforeTheNextStep) {
    // A part under a root, synced at scale 1; then the root grows and, before the next step, the
    // part changes in other ways as well. Its sphere (radius 0.5 at scale 1) must be met at the
    // new size.
    enum class Then { kNothing, kAddCollider, kRemoveCollider, kMovePart };
    for (const Then then : {Then::kNothing, Then::kAddCollider, Then::kRemoveCollider, Then::kMovePart}) {
        SCOPED_TRACE(static_cast<int>(then));
        engine::Engine engine;
        engine::PhysicsWorld world(engine);
        GameObject& root = engine.CreateObject("root");
        GameObject& part = engine.CreateObject("part", &root);
        part.AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
        auto* extra = part.AddComponent<engine::SphereCollider>();
        extra->SetRadius(0.1f);
        extra->SetCenter(Vec3(0.0f, 5.0f, 0.0f));
        engine.Frame(0.02f);
        root.GetTransform().SetLocalScale(Vec3(3.0f));
        switch (then) {
            case Then::kNothing:
                break;
            case Then::kAddCollider:
                part.AddComponent<engine::SphereCollider>()->SetCenter(Vec3(0.0f, 9.0f, 0.0f));
                break;
            case Then::kRemoveCollider:
                extra->SetEnabled(false);
                break;
            case Then::kMovePart:
                part.GetTransform().SetLocalPosition(Vec3(0.0f, 0.0f, 0.0f));
                break;
        }
        engine.Frame(0.02f);
        RaycastHit hit;
        ASSERT_TRUE(world.Raycast(Vec3(0.0f, 0.0f, -10.0f), Vec3(0.0f, 0.0f, 1.0f), 20.0f,
                                  engine::PhysicsWorld::kAllLayers, hit));
        EXPECT_NEAR(hit.point.z, -1.5f, 1e-3f);
        engine.Shutdown();
    }
}

}  // namespace

TEST_F(Raycasts, ATieBetweenMovingSolidsGoesToTheOneMadeFirst) {
    // Four moving boxes with one top face at y = 5: every ray and sweep from above meets them all
    // at the same distance, and the answer must not depend on how the moving tree stands.
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 4; ++i) {
        boxes.push_back(&Box("box" + std::to_string(i), Vec3(0.1f * static_cast<float>(3 - i), 4.0f, 0.0f),
                             Vec3(2.0f), "Default"));
        MakeKinematic(*boxes.back());
    }
    Step();
    // Moved about in turn, so the tree is built again in another order.
    for (int i = 3; i >= 0; --i)
        boxes[static_cast<size_t>(i)]->GetTransform().Translate(
            Vec3(0.0f, 0.0f, 0.01f * static_cast<float>(i)));
    Step();
    RaycastHit ray;
    ASSERT_TRUE(
        world.Raycast(Vec3(0.0f, 10.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f), 50.0f, Mask({"Default"}), ray));
    EXPECT_EQ(ray.collider->GetGameObject().Name(), "box0");
    engine::SweepHit sweep;
    ASSERT_TRUE(world.SweepCapsule(Vec3(0.0f, 10.0f, 0.0f), Vec3(0.0f, 0.0f, 0.0f), 0.3f, 1.0f,
                                   Mask({"Default"}), nullptr, sweep));
    EXPECT_EQ(sweep.collider->GetGameObject().Name(), "box0");
}
