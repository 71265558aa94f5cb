#include "game/GameFixture.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "framework/Framework.h"
#include "kiv/camera/Camerafollow.h"
#include "kiv/camera/ScreenFraming.h"
#include "kiv/data/DataRowTypes.h"
#include "kiv/game/GameSetting.h"

#include <fstream>
#include <sstream>

namespace {

using engine::Vec2;
using engine::Vec3;
using KivSpace::Camerafollow;
using KivSpace::ViewPort;

// The widest track of the levels (its stage marker's trigger, which the views frame, stands two
// units out on either side), and where the player's racer
// may run on it: the middle and a step in from either edge.
constexpr float kStageWidth = 32.0f;
constexpr float kStageZ = 40.0f;

// The level's camera rig (root -> arm -> camera point with the camera) under the game's own
// camera settings asset, following a racer on a stage.
class Framing : public ::testing::Test {
protected:
    std::filesystem::path dir = KivTest::FreshTempDir("framing");
    engine::Engine engine;
    std::unique_ptr<framework::Framework> fw;
    engine::GameObject* racer = nullptr;
    engine::GameObject* point = nullptr;
    engine::Camera* camera = nullptr;
    Camerafollow* follower = nullptr;

    void SetUp() override {
        fw = std::make_unique<framework::Framework>(engine, framework::FrameworkOptions{dir, {}});
        KivSpace::RegisterDataRowTypes(fw->DataTable());
        std::ifstream file(std::string(KIV_SOURCE_ASSETS_DIR) + "/Settings/GameSetting.json");
        std::stringstream text;
        text << file.rdbuf();
        auto asset = std::make_shared<KivSpace::GameSettingSo>();
        ASSERT_TRUE(KivSpace::GameSettingSo::Parse(text.str(), "GameSetting.json", *asset));
        engine::GameObject& s = engine.CreateObject("GameSetting");
        s.SetActive(false);
        s.AddComponent<KivSpace::GameSetting>()->Setting = asset;
        s.SetActive(true);
        engine::GameObject& root = engine.CreateObject("CameraRoot");
        engine::GameObject& arm = engine.CreateObject("Arm", &root);
        point = &engine.CreateObject("CameraPoint", &arm);
        camera = point->AddComponent<engine::Camera>();
        camera->SetFov(50.0f);  // the level scenes' camera
        follower = root.AddComponent<Camerafollow>();
        follower->SetStages({Vec3(0, 0, kStageZ)}, kStageWidth + 4.0f);
        racer = &engine.CreateObject("Racer");
    }
    void TearDown() override {
        engine.Shutdown();
        fw.reset();
        std::filesystem::remove_all(dir);
    }
    // The rig settles on a racer standing at `at` in the view `port`, on a screen of `size`.
    void Settle(Vec3 at, ViewPort port, Vec2 size, float zoom) {
        camera->SetPixelSize(size);
        racer->GetTransform().SetPosition(at);
        follower->GetTransform().SetPosition(at);
        follower->SetTarget(&racer->GetTransform());
        follower->SetViewPort(port);
        follower->SetCameraDistance(zoom);
        for (int i = 0; i < 600; ++i)
            engine.Frame(0.02f);
    }
    Vec3 Seen(Vec3 world) const { return camera->WorldToScreenPoint(world); }
};

struct Screen {
    const char* name;
    Vec2 size;
};
const Screen kScreens[] = {
    {"720x1280", {720, 1280}},   {"1080x1920", {1080, 1920}}, {"1170x2532", {1170, 2532}},
    {"1080x2340", {1080, 2340}}, {"1536x2048", {1536, 2048}}, {"1280x720", {1280, 720}},
    {"2532x1170", {2532, 1170}},
};

TEST_F(Framing, TheStageStaysInViewAndThePlayerInTheLowerHalfOnEveryScreen) {
    for (const Screen& screen : kScreens) {
        for (const float x : {0.0f, -kStageWidth / 2 + 1.0f, kStageWidth / 2 - 1.0f}) {
            for (const float zoom : {1.0f, 1.5f}) {
                SCOPED_TRACE(std::string(screen.name) + " racer at x " + std::to_string(x) + " zoom " +
                             std::to_string(zoom));
                const Vec3 at(x, 0, kStageZ);
                Settle(at, ViewPort::GameView, screen.size, zoom);
                const Vec2 size = screen.size;
                // Both edges of the stage, across the view at the racer and further ahead (which
                // may lie beyond the top of the screen).
                for (const float ahead : {0.0f, 10.0f, 25.0f}) {
                    for (const float side : {-1.0f, 1.0f}) {
                        const Vec3 p = Seen(Vec3(side * kStageWidth / 2, 0, kStageZ + ahead));
                        EXPECT_GT(p.z, 0.0f);
                        EXPECT_GE(p.x, 0.0f) << "edge " << side << " ahead " << ahead;
                        EXPECT_LE(p.x, size.x) << "edge " << side << " ahead " << ahead;
                        EXPECT_GE(p.y, 0.0f);
                        if (ahead == 0.0f) {
                            EXPECT_LE(p.y, size.y);
                        }
                    }
                }
                // The racer's body, grown with the zoom, inside the lower half of the screen.
                const float h = 2.2f * zoom;
                const float r = 0.6f * zoom;
                for (const Vec3 corner : {Vec3(-r, 0, -r), Vec3(r, 0, -r), Vec3(-r, 0, r), Vec3(r, 0, r),
                                          Vec3(-r, h, -r), Vec3(r, h, -r), Vec3(-r, h, r), Vec3(r, h, r)}) {
                    const Vec3 p = Seen(at + corner);
                    EXPECT_GE(p.x, 0.0f);
                    EXPECT_LE(p.x, size.x);
                    EXPECT_GE(p.y, 0.0f);
                    EXPECT_LE(p.y, size.y * 0.5f);
                }
            }
        }
    }
}

TEST_F(Framing, TheZoomByLevelStillMovesTheCameraOutOnANarrowScreen) {
    const Vec3 at(0, 0, kStageZ);
    Settle(at, ViewPort::GameView, {720, 1280}, 1.0f);
    const float near = glm::distance(point->GetTransform().Position(), at);
    Settle(at, ViewPort::GameView, {720, 1280}, 1.5f);
    EXPECT_NEAR(glm::distance(point->GetTransform().Position(), at), near * 1.5f, near * 0.01f);
    // And a screen wide enough for the stage needs no moving out at all: the pose's own offset.
    Settle(at, ViewPort::GameView, {4000, 1000}, 1.0f);
    EXPECT_LT(glm::distance(point->GetTransform().LocalPosition(), follower->targetPointPos), 1e-3f);
}

TEST(FrameDistanceScale, GrowsTheOffsetJustEnoughForTheWidth) {
    struct Case {
        Vec3 offset;
        float fov, aspect, width, scale;
    };
    // At depth 10 with a 90 degree vertical view, a square screen sees 20 across.
    const Case cases[] = {
        {{0, 2, -10}, 90, 1.0f, 20, 1.0f}, {{0, 2, -10}, 90, 0.5f, 20, 2.0f},
        {{0, 2, -10}, 90, 1.0f, 40, 2.0f}, {{0, 2, -10}, 90, 2.0f, 20, 1.0f},  // never closer
        {{0, 2, -10}, 90, 0.5f, 0, 1.0f},                                      // no width asked for
        {{0, 2, 10}, 90, 0.5f, 20, 1.0f},  // a camera ahead of its target is left alone
    };
    for (const Case& c : cases)
        EXPECT_NEAR(KivSpace::FrameDistanceScale(c.offset, c.fov, c.aspect, c.width), c.scale, 1e-4f)
            << c.aspect << " " << c.width;
}

}  // namespace
