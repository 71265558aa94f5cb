// Draws tiny scenes off-screen and checks the pixels: geometry lands where the camera puts it,
// labels and the division sign are drawn, the ring fills the asked arc, UI fills and shadows
// show. Skips when no EGL display can be had.
#include "RenderTestScene.h"

#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/text/Font.h"
#include "engine/ui/UIDrawList.h"

#include <filesystem>

namespace {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using rendertest::Rgb;

// Extends the off-screen scene with a cube builder and a projection of boxes, so that a test can
// ask the camera where a shape must land instead of writing down pixel positions.
class RenderSmoke : public rendertest::OffscreenScene {
protected:
    // Size is the full edge length, so the cube reaches half of it to each side of the position.
    // The renderer returned belongs to the new object.
    engine::MeshRenderer& AddCube(const Vec3& position, float size,
                                  std::shared_ptr<engine::Material> material) {
        engine::GameObject& o = m_engine.CreateObject("Cube");
        o.GetTransform().SetPosition(position);
        auto* r = o.AddComponent<engine::MeshRenderer>();
        engine::MeshDesc d = engine::MeshDesc::Of(engine::MeshShape::Cube);
        d.size = Vec3(size);
        r->SetMesh(d);
        r->SetMaterial(std::move(material));
        return *r;
    }
    // The screen rectangle (bottom-left origin) that a box around `center` covers.
    void ProjectBox(const engine::Camera& cam, const Vec3& center, const Vec3& half, Vec2& mn,
                    Vec2& mx) const {
        // The bounds start inside out, so the first corner replaces both.
        mn = Vec2(1e9f), mx = Vec2(-1e9f);
        for (int i = 0; i < 8; ++i) {
            // The three low bits of i choose the signs of x, y and z: i = 5 is binary 101 and
            // gives (+, -, +). Eight values cover the eight corners.
            const Vec3 corner = center + half * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
            const Vec3 s = cam.WorldToScreenPoint(corner);
            mn = glm::min(mn, Vec2(s));
            mx = glm::max(mx, Vec2(s));
        }
    }
};

// The same colour in two forms, as bytes to compare pixels with and below as the 0 to 1 values the
// camera takes. They have to change together.
const Rgb kBackground{0, 0, 128};
const Vec4 kBackgroundColor(0.0f, 0.0f, 128.0f / 255.0f, 1.0f);

TEST_F(RenderSmoke, CubeLandsWhereTheCameraProjectsItAndPlusXIsOnTheRight) {
    engine::Camera& cam = AddCamera(Vec3(0, 0, -5), Vec3(0), kBackgroundColor);
    AddCube(Vec3(0), 1.0f, Unlit("red", Vec4(1, 0, 0, 1)));
    AddCube(Vec3(1.6f, 0, 0), 0.4f, Unlit("green", Vec4(0, 1, 0, 1)));
    Draw();

    Vec2 mn, mx;
    ProjectBox(cam, Vec3(0), Vec3(0.5f), mn, mx);
    // The front face is nearer than the box's centre plane, so the drawn square is a bit larger
    // than the projection of the back; test well inside and well outside.
    EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 2), Rgb{255, 0, 0})) << "centre is not red";
    // The near face looks largest, so its corners set mn and mx. Two pixels inward leaves room for
    // rounding at the edge.
    EXPECT_TRUE(Near(At(static_cast<int>(mn.x) + 2, static_cast<int>(mn.y) + 2), Rgb{255, 0, 0}));
    EXPECT_TRUE(Near(At(static_cast<int>(mx.x) - 2, static_cast<int>(mx.y) - 2), Rgb{255, 0, 0}));
    EXPECT_TRUE(Near(At(2, 2), kBackground));
    EXPECT_TRUE(Near(At(kWidth - 3, kHeight - 3), kBackground));
    EXPECT_TRUE(Near(At(kWidth / 2, kHeight - 3), kBackground));
    // The camera stands at z = -5, so the near face lies at z = -0.5. Three pixels beyond its
    // right edge the red must have ended, and the green cube begins only at x = 1.4.
    const Vec3 front = cam.WorldToScreenPoint(Vec3(0.5f, 0.5f, -0.5f));
    EXPECT_TRUE(Near(At(static_cast<int>(front.x) + 3, kHeight / 2), kBackground))
        << "red beyond the front face";

    // The world is left-handed: +X is to the right of a camera looking along +Z.
    const Vec3 green = cam.WorldToScreenPoint(Vec3(1.6f, 0, 0));
    EXPECT_GT(green.x, kWidth / 2.0f);
    EXPECT_TRUE(Near(At(static_cast<int>(green.x), static_cast<int>(green.y)), Rgb{0, 255, 0}));
    EXPECT_EQ(Count(0, 0, kWidth / 2, kHeight, Rgb{0, 255, 0}), 0)
        << "the green cube is mirrored to the left";
}

TEST_F(RenderSmoke, WorldLabelsDrawTheirTextIncludingTheDivisionSign) {
    engine::Camera& cam = AddCamera(Vec3(0, 0, -5), Vec3(0), kBackgroundColor);
    const float kLabelSize = 1.3f;
    struct Case {
        const char* text;
        Vec3 position;
        bool billboard;
    };
    // The bytes C3 B7 are the division sign in UTF-8. The labels have to stand apart: the counts
    // are added up below, and a pixel inside two rectangles would be counted twice.
    const Case cases[] = {{"x3", Vec3(-1.3f, 0.8f, 0), false},
                          {"\xC3\xB7", Vec3(1.3f, 0.8f, 0), false},
                          {"+2", Vec3(0, -1.0f, 0), true}};
    for (const Case& c : cases) {
        engine::GameObject& o = m_engine.CreateObject(c.text);
        o.GetTransform().SetPosition(c.position);
        auto* t = o.AddComponent<engine::TextMesh>();
        t->SetText(c.text);
        t->SetSize(kLabelSize);
        t->SetColor(Vec4(1, 1, 0, 1));
        t->SetBillboard(c.billboard);
    }
    Draw();
    int insideAll = 0;
    for (const Case& c : cases) {
        // The measured size is used as world units, centred on the object. The box has no depth,
        // so it is the flat rectangle that the text should fill, and a billboard can share the sum
        // because this camera looks straight along +Z.
        const Vec2 size = m_renderer->GetFont().MeasureSize(c.text, kLabelSize);
        Vec2 mn, mx;
        ProjectBox(cam, c.position, Vec3(size.x * 0.5f, size.y * 0.5f, 0.0f), mn, mx);
        // The extra margin takes up the cut to whole pixels and soft letter edges.
        const int inside = Count(static_cast<int>(mn.x) - 1, static_cast<int>(mn.y) - 1,
                                 static_cast<int>(mx.x) + 2, static_cast<int>(mx.y) + 2, Rgb{255, 255, 0});
        EXPECT_GT(inside, 12) << "label '" << c.text << "' has too few text pixels";
        insideAll += inside;
    }
    // Equal totals mean that no pixel of the text colour lies outside the three rectangles.
    EXPECT_EQ(Count(0, 0, kWidth, kHeight, Rgb{255, 255, 0}), insideAll) << "text drawn outside its labels";
}

TEST_F(RenderSmoke, RingAtNinetyDegreesFillsOneQuadrantClockwiseFromForward) {
    // Looking straight down with +Z up on screen: clockwise from +Z sweeps toward +X.
    engine::Camera& cam = AddCamera(Vec3(0, 6, 0), Vec3(90, 0, 0), kBackgroundColor);
    engine::GameObject& o = m_engine.CreateObject("Ring");
    auto* r = o.AddComponent<engine::MeshRenderer>();
    engine::MeshDesc d = engine::MeshDesc::Of(engine::MeshShape::Ring);
    d.radius = 2.0f;
    d.innerRadius = 1.0f;
    r->SetMesh(d);
    r->SetMaterial(m_renderer->Materials().GetOrCreate("ring", "ring"));
    // Colour and angle reach the ring through this block, set on its renderer, and not through the
    // material.
    engine::PropertyBlock block;
    block.SetColor("_Color", Vec4(0, 1, 0, 1));
    block.SetFloat("_Angle", 90.0f);
    r->SetPropertyBlock(block);
    Draw();

    const Vec3 center = cam.WorldToScreenPoint(Vec3(0));
    const int cx = static_cast<int>(center.x), cy = static_cast<int>(center.y);
    const Rgb green{0, 255, 0};
    // The regions keep off the two centre lines, so pixels right on the border between quadrants
    // do not decide the result.
    const int upperRight = Count(cx + 1, cy + 1, kWidth, kHeight, green);
    EXPECT_GT(upperRight, 200);
    EXPECT_EQ(Count(0, 0, cx - 1, cy - 1, green), 0) << "opposite quadrant filled";
    EXPECT_EQ(Count(0, cy + 1, cx - 1, kHeight, green), 0) << "upper-left quadrant filled";
    EXPECT_EQ(Count(cx + 1, 0, kWidth, cy - 1, green), 0) << "lower-right quadrant filled";
    // (1.06, 1.06) is about 1.5 from the centre, midway between the radii 1 and 2, and at 45
    // degrees, the middle of the arc.
    const Vec3 mid = cam.WorldToScreenPoint(Vec3(1.06f, 0, 1.06f));
    EXPECT_TRUE(Near(At(static_cast<int>(mid.x), static_cast<int>(mid.y)), green));

    // A full fill (the game sends up to 361) closes the ring.
    block.SetFloat("_Angle", 361.0f);
    // The changed block is handed over again before the second draw, so the test does not depend
    // on whether the renderer kept a copy of the first.
    r->SetPropertyBlock(block);
    Draw();
    // This lower-left quadrant had to be empty at 90 degrees, so green here can only come from the
    // larger angle.
    EXPECT_GT(Count(0, 0, cx - 1, cy - 1, green), 200);
}

TEST_F(RenderSmoke, UIQuadsFillTextAndDrawOnTopOfTheScene) {
    AddCamera(Vec3(0, 0, -5), Vec3(0), kBackgroundColor);
    AddCube(Vec3(0), 3.0f, Unlit("red", Vec4(1, 0, 0, 1)));
    engine::UIDrawList ui;
    // The canvas has the size of the picture, so the UI rectangles below can be read as pixel
    // positions.
    ui.Clear(Vec2(kWidth, kHeight));
    engine::UIQuad& bar = ui.AddQuad();
    // Starts from default values, so only the fields set below differ from them.
    bar = engine::UIQuad{};
    bar.rect = engine::UIRect{Vec2(20, 10), Vec2(140, 30)};
    bar.colour = Vec4(1, 1, 1, 1);
    bar.fillMethod = engine::UIFillMethod::Horizontal;
    // The bar runs from x = 20 to 140, so half of it ends at 80. The pixels read at 40 and 75 must
    // be white, and those at 90 and 130 must not.
    bar.fillAmount = 0.5f;
    engine::UIText& label = ui.AddText();
    label = engine::UIText{};
    label.text = "88";
    label.rect = engine::UIRect{Vec2(40, 70), Vec2(120, 110)};
    label.fontSize = 36.0f;
    label.colour = Vec4(0, 1, 1, 1);
    // The renderer is handed the address, so the list has to live until Draw is done.
    m_renderer->SetUIDrawList(&ui);
    Draw();

    const Rgb white{255, 255, 255};
    EXPECT_TRUE(Near(At(40, 20), white));
    EXPECT_TRUE(Near(At(75, 20), white));
    EXPECT_FALSE(Near(At(90, 20), white)) << "the bar is filled past half";
    EXPECT_FALSE(Near(At(130, 20), white));
    EXPECT_GT(Count(40, 70, 120, 110, Rgb{0, 255, 255}), 40) << "UI text missing";
}

TEST_F(RenderSmoke, LitSceneCastsAShadowOnTheGround) {
    engine::Camera& cam = AddCamera(Vec3(0, 6, -8), Vec3(35, 0, 0), Vec4(0.55f, 0.7f, 0.9f, 1));
    engine::GameObject& sun = m_engine.CreateObject("Sun");
    sun.GetTransform().SetEulerAngles(Vec3(90, 0, 0));  // straight down
    auto* light = sun.AddComponent<engine::Light>();
    light->SetShadowStrength(0.8f);
    auto ground = m_renderer->Materials().GetOrCreate("ground", "lit");
    ground->SetColor(Vec4(0.8f, 0.8f, 0.8f, 1));
    engine::GameObject& g = m_engine.CreateObject("Ground");
    auto* plane = g.AddComponent<engine::MeshRenderer>();
    engine::MeshDesc pd = engine::MeshDesc::Of(engine::MeshShape::Plane);
    pd.size = Vec3(20, 1, 20);
    plane->SetMesh(pd);
    plane->SetMaterial(ground);
    auto body = m_renderer->Materials().GetOrCreate("body", "lit");
    body->SetColor(Vec4(0.9f, 0.3f, 0.2f, 1));
    engine::GameObject& s = m_engine.CreateObject("Ball");
    s.GetTransform().SetPosition(Vec3(2.5f, 1.5f, 0));
    auto* ball = s.AddComponent<engine::MeshRenderer>();
    ball->SetMesh(engine::MeshDesc::Of(engine::MeshShape::Sphere));
    ball->SetMaterial(body);
    s.GetTransform().SetLocalScale(Vec3(2.0f));
    // Half of 1.5 is 0.75, so the cube stands exactly on the ground at y = 0.
    AddCube(Vec3(-2.0f, 0.75f, 1.0f), 1.5f, body);
    Draw();

    // The picture stays in the temporary folder after the run, where it can be looked at; the next
    // run uses the same name.
    const std::filesystem::path png = std::filesystem::temp_directory_path() / "kiv-render-lit-scene.png";
    EXPECT_TRUE(m_renderer->SavePng(png));

    // Under the ball the ground is in shadow; the ball itself hides the point right below it
    // from this camera, so look just in front of the ball's foot.
    const Vec3 shaded = cam.WorldToScreenPoint(Vec3(2.5f, 0.0f, -0.7f));
    // A point on the ground clear of both ball and cube. The light falls straight down, so shadows
    // lie right beneath what casts them and this spot stays lit.
    const Vec3 open = cam.WorldToScreenPoint(Vec3(0.3f, 0.0f, -2.5f));
    const Rgb a = At(static_cast<int>(shaded.x), static_cast<int>(shaded.y));
    const Rgb b = At(static_cast<int>(open.x), static_cast<int>(open.y));
    // Compares the sums of the three channels, at most 765 each. The margin of 90 keeps a slight
    // difference in shading from passing as a shadow.
    EXPECT_LT(a.r + a.g + a.b + 90, b.r + b.g + b.b) << "no shadow under the ball";
}

}  // namespace
