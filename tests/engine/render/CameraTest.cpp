/*
 * Checks the camera's mapping between world and screen in both directions, on CPU maths alone with
 * no GPU set up. The fixture places a camera in its own engine and gives it a fixed pixel size, so
 * expected pixels can be worked out by hand. One test pins down the directions and the depth; the
 * other sends points to the screen and back, and compares them with the ray through the same
 * pixel.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

namespace {

using engine::Vec2;
using engine::Vec3;

class CameraMaths : public ::testing::Test {
protected:
    engine::Camera& Make(const Vec3& position, const Vec3& euler) {
        engine::GameObject& o = m_engine.CreateObject("Camera");
        o.GetTransform().SetPosition(position);
        o.GetTransform().SetEulerAngles(euler);
        auto* c = o.AddComponent<engine::Camera>();
        // The size is set by hand since no frame is built here to supply it; 800 by 600 puts the
        // view's centre at pixel (400, 300).
        c->SetPixelSize(Vec2(800, 600));
        return *c;
    }
    engine::Engine m_engine;
};

TEST_F(CameraMaths, WorldPointsLandOnScreenTheWayTheWorldIsHanded) {
    engine::Camera& cam = Make(Vec3(0, 0, -10), Vec3(0));
    const Vec3 center = cam.WorldToScreenPoint(Vec3(0));
    EXPECT_NEAR(center.x, 400.0f, 1e-3f);
    EXPECT_NEAR(center.y, 300.0f, 1e-3f);
    // Screen z is the distance along the view in world units: from z = -10 to the origin is 10.
    // Points behind the camera get a negative z.
    EXPECT_NEAR(center.z, 10.0f, 1e-4f);
    EXPECT_GT(cam.WorldToScreenPoint(Vec3(1, 0, 0)).x, 400.0f) << "+X is right";
    EXPECT_GT(cam.WorldToScreenPoint(Vec3(0, 1, 0)).y, 300.0f) << "+Y is up";
    EXPECT_LT(cam.WorldToScreenPoint(Vec3(0, 0, -20)).z, 0.0f) << "behind the camera";
    // The top edge of the view at distance d is d * tan(fov / 2) above the axis.
    const float top = 10.0f * std::tan(glm::radians(30.0f));
    // With a 60 degree vertical view, top is 10 * tan(30) = 5.77, which lands on the upper edge, y
    // = 600.
    EXPECT_NEAR(cam.WorldToScreenPoint(Vec3(0, top, 0)).y, 600.0f, 1e-2f);

    // Turned to look along +X (yaw 90): +Z is now on the left.
    engine::Camera& turned = Make(Vec3(0), Vec3(0, 90, 0));
    EXPECT_LT(turned.WorldToScreenPoint(Vec3(10, 0, 3)).x, 400.0f);
}

TEST_F(CameraMaths, ScreenPointsGoBackToTheWorldAndRaysPassThroughThem) {
    engine::Camera& cam = Make(Vec3(3, 5, -8), Vec3(25, -15, 0));
    for (Vec3 world : {Vec3(0), Vec3(2, 1, 4), Vec3(-3, 0.5f, 10)}) {
        const Vec3 screen = cam.WorldToScreenPoint(world);
        // The z kept in screen is what lets the point be recovered; the ray needs the pixel alone.
        const Vec3 back = cam.ScreenToWorldPoint(screen);
        EXPECT_NEAR(glm::length(back - world), 0.0f, 1e-3f);
        Vec3 origin, dir;
        cam.ScreenPointToRay(Vec2(screen), origin, dir);
        EXPECT_NEAR(glm::length(dir), 1.0f, 1e-5f);
        const Vec3 toWorld = world - origin;
        // The cross product with a unit direction has the length of the point's distance from the
        // ray's line, so near zero means a hit.
        EXPECT_NEAR(glm::length(glm::cross(toWorld, dir)), 0.0f, 1e-2f) << "the ray misses the point";
    }
    // The same camera is switched to a parallel projection, so the round trip is checked on that
    // path too.
    cam.SetOrthographic(true, 5.0f);
    const Vec3 s = cam.WorldToScreenPoint(Vec3(1, 2, 3));
    EXPECT_NEAR(glm::length(cam.ScreenToWorldPoint(s) - Vec3(1, 2, 3)), 0.0f, 1e-3f);
}

}  // namespace
