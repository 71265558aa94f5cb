#include "UITestSupport.h"

#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UIConversions.h"

#include <glm/gtc/matrix_transform.hpp>

using engine::Vec2;
using engine::Vec3;

namespace {

class Conversions : public ui_test::UIFixture {
protected:
    // A camera at (0, 5, -10) looking at the origin, drawing into the whole 1000 x 800 screen.
    engine::Mat4 ViewProjection() const {
        const engine::Mat4 view = glm::lookAt(Vec3(0, 5, -10), Vec3(0), Vec3(0, 1, 0));
        const engine::Mat4 projection = glm::perspective(glm::radians(60.0f), 1000.0f / 800.0f, 0.1f, 100.0f);
        return projection * view;
    }
    const engine::Vec4 kViewport{0, 0, 1000, 800};
};

}  // namespace

TEST_F(Conversions, WorldPointsProjectOntoTheViewport) {
    const Vec3 centre = engine::WorldToScreenPoint(ViewProjection(), kViewport, Vec3(0));
    EXPECT_NEAR(centre.x, 500.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 400.0f, 1e-3f);
    EXPECT_NEAR(centre.z, glm::length(Vec3(0, 5, -10)), 1e-3f);

    const Vec3 above = engine::WorldToScreenPoint(ViewProjection(), kViewport, Vec3(0, 1, 0));
    EXPECT_GT(above.y, 400.0f);
    // The camera looks toward +z, so with a right-handed lookAt +x lies to the screen's left.
    const Vec3 side = engine::WorldToScreenPoint(ViewProjection(), kViewport, Vec3(1, 0, 0));
    EXPECT_LT(side.x, 500.0f);
    const Vec3 behind = engine::WorldToScreenPoint(ViewProjection(), kViewport, Vec3(0, 5, -20));
    EXPECT_LT(behind.z, 0.0f);

    // A viewport offset into the screen shifts the result with it.
    const Vec3 shifted = engine::WorldToScreenPoint(ViewProjection(), {100, 50, 1000, 800}, Vec3(0));
    EXPECT_NEAR(shifted.x, 600.0f, 1e-3f);
    EXPECT_NEAR(shifted.y, 450.0f, 1e-3f);
}

TEST_F(Conversions, AWorldPointConvertedIntoARectPlacesAChildOverIt) {
    // A scaled canvas and an off-centre, scaled root for the badges, so no conversion is trivial.
    engine::GameObject& canvas = MakeCanvas("HUD");
    canvas.AddComponent<engine::CanvasScaler>()->SetScaleFactor(1.25f);
    engine::GameObject& root = engine.CreateObject("Root", &canvas);
    auto* rootRect = root.AddComponent<engine::RectTransform>();
    rootRect->SetAnchors({0.2f, 0.1f}, {0.9f, 0.8f});
    rootRect->SetPivot({0.3f, 0.6f});
    rootRect->SetAnchoredPosition({15, -20});
    root.GetTransform().SetLocalScale({0.8f, 1.5f, 1});
    auto* badge = engine.CreateObject("Badge", &root).AddComponent<engine::RectTransform>();
    badge->SetAnchors({1, 0}, {1, 0});

    const Vec3 world(2.0f, 1.5f, 3.0f);
    const Vec3 screen = engine::WorldToScreenPoint(ViewProjection(), kViewport, world);
    Vec2 local;
    ASSERT_TRUE(engine::ScreenPointToLocalPointInRectangle(*rootRect, Vec2(screen), local));
    badge->SetLocalPosition(local);
    const Vec2 pivotOnScreen = badge->Frame().origin;
    EXPECT_NEAR(pivotOnScreen.x, screen.x, 1e-3f);
    EXPECT_NEAR(pivotOnScreen.y, screen.y, 1e-3f);
    EXPECT_NEAR(badge->LocalPosition().x, local.x, 1e-3f);
    EXPECT_NEAR(badge->LocalPosition().y, local.y, 1e-3f);

    const Vec2 back = engine::LocalPointToScreenPoint(*rootRect, local);
    EXPECT_NEAR(back.x, screen.x, 1e-3f);
    EXPECT_NEAR(back.y, screen.y, 1e-3f);

    root.GetTransform().SetLocalScale({0, 1, 1});  // collapsed: no local point exists
    EXPECT_FALSE(engine::ScreenPointToLocalPointInRectangle(*rootRect, Vec2(screen), local));
}
