// A drawn spin turns the drawn mesh about the world up axis through its parent, and leaves the
// object's Transform alone.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

namespace {

using engine::Vec3;

TEST(DrawnSpin, TurnsTheDrawnMeshAboutItsParentAndLeavesTheTransform) {
    engine::Engine engine;
    engine::GameObject& food = engine.CreateObject("Food");
    food.GetTransform().SetPosition(Vec3(2.0f, 0.0f, 0.0f));
    engine::GameObject& mesh = engine.CreateObject("Mesh", &food);
    mesh.GetTransform().SetLocalPosition(Vec3(1.0f, 0.5f, 0.0f));
    auto* renderer = mesh.AddComponent<engine::MeshRenderer>();
    renderer->SetDrawnSpin(90.0f, 10.0f);

    struct Case {
        double now;
        Vec3 drawnAt;
    };
    // 90 degrees a second from t = 10 about +y: the offset (1, 0, 0) goes to (0, 0, -1), ...
    const Case cases[] = {
        {10.0, Vec3(3.0f, 0.5f, 0.0f)},
        {11.0, Vec3(2.0f, 0.5f, -1.0f)},
        {12.0, Vec3(1.0f, 0.5f, 0.0f)},
        {14.0, Vec3(3.0f, 0.5f, 0.0f)},
        {10.0 + 4.0 * 1000.0 + 1.0, Vec3(2.0f, 0.5f, -1.0f)},  // a thousand turns on: still exact
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        const engine::Mat4 m = renderer->DrawnMatrix(c.now);
        EXPECT_NEAR(m[3].x, c.drawnAt.x, 1e-4f);
        EXPECT_NEAR(m[3].y, c.drawnAt.y, 1e-4f);
        EXPECT_NEAR(m[3].z, c.drawnAt.z, 1e-4f);
    }
    EXPECT_EQ(mesh.GetTransform().Position(), Vec3(3.0f, 0.5f, 0.0f));
    EXPECT_EQ(food.GetTransform().Rotation(), engine::math::Identity());

    renderer->ClearDrawnSpin();
    EXPECT_FALSE(renderer->HasDrawnSpin());
    EXPECT_EQ(renderer->DrawnMatrix(11.0), mesh.GetTransform().LocalToWorld());
}

}  // namespace
