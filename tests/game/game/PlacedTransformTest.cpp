#include "kiv/game/PlacedTransform.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Quat;
using engine::Vec3;
using KivSpace::PlacedTransform;

// A child under a turned, scaled parent: its world writes go through the parent's inverse.
struct Placed : ::testing::Test {
    engine::Engine engine;
    engine::GameObject& parent = engine.CreateObject("parent");
    engine::GameObject& child = engine.CreateObject("child", &parent);
    engine::Transform& t = child.GetTransform();
    PlacedTransform placed;

    Placed() {
        parent.GetTransform().SetPosition(Vec3(1.0f, 2.0f, 3.0f));
        parent.GetTransform().SetEulerAngles(Vec3(0.0f, 30.0f, 0.0f));
        parent.GetTransform().SetLocalScale(Vec3(2.0f));
    }
};

TEST_F(Placed, TheSameWriteToAnUntouchedTransformIsSkippedAndAnyOtherGoesThrough) {
    const Vec3 p(4.0f, 0.5f, -2.0f);
    const Quat q = glm::normalize(Quat(0.9f, 0.1f, 0.3f, 0.0f));
    placed.SetPositionAndRotation(t, p, q);
    const unsigned written = t.Version();
    placed.SetPositionAndRotation(t, p, q);
    EXPECT_EQ(t.Version(), written);
    placed.SetPositionAndRotation(t, p, glm::normalize(Quat(0.9f, 0.1f, 0.3f, 0.01f)));
    EXPECT_NE(t.Version(), written);
    // A position-only write after a posed one is another kind of write.
    const unsigned posed = t.Version();
    placed.SetPosition(t, p);
    EXPECT_NE(t.Version(), posed);
    const unsigned moved = t.Version();
    placed.SetPosition(t, p);
    EXPECT_EQ(t.Version(), moved);
    placed.SetPosition(t, Vec3(-0.0f, 0.0f, 0.0f));
    placed.SetPosition(t, Vec3(0.0f));  // +0 after -0: written, bit for bit
    EXPECT_EQ(std::signbit(t.LocalPosition().x), false);
}

TEST_F(Placed, AWriteGoesThroughOnceTheTransformOrAParentWasMovedByAnother) {
    const Vec3 p(4.0f, 0.5f, -2.0f);
    placed.SetPosition(t, p);
    const Vec3 local = t.LocalPosition();

    t.SetLocalPosition(Vec3(9.0f));  // someone else moved it
    placed.SetPosition(t, p);
    EXPECT_EQ(t.LocalPosition(), local);

    parent.GetTransform().SetPosition(Vec3(-5.0f, 0.0f, 1.0f));
    placed.SetPosition(t, p);
    EXPECT_NEAR(glm::distance(t.Position(), p), 0.0f, 1e-5f);

    // Another transform at the same version is not the one remembered.
    engine::GameObject& other = engine.CreateObject("other", &parent);
    while (other.GetTransform().Version() < t.Version())
        other.GetTransform().SetLocalPosition(Vec3(0.0f));
    ASSERT_EQ(other.GetTransform().Version(), t.Version());
    placed.SetPosition(other.GetTransform(), p);
    EXPECT_NEAR(glm::distance(other.GetTransform().Position(), p), 0.0f, 1e-5f);

    // After Forget the same write goes through.
    const unsigned before = other.GetTransform().Version();
    placed.Forget();
    placed.SetPosition(other.GetTransform(), p);
    EXPECT_NE(other.GetTransform().Version(), before);
}

}  // namespace
