/*
 * Checks how the camera rig chases a racer and takes its poses from the settings, from volumes and
 * from scene files. The fixture builds an engine with known poses and a rig of root, arm and
 * point; the tests choose a target and a port, run frames of one physics step and read the
 * transforms back. The root carries position and yaw, the arm the pitch and the point the offset,
 * so each part of a pose is measured on its own. A check of a whole pose first needs enough steps
 * for the rig to settle.
 */
#include "game/GameFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "framework/Framework.h"
#include "framework/datatable/DataTableService.h"
#include "kiv/camera/Camerafollow.h"
#include "kiv/camera/GameViewPortComponent.h"
#include "kiv/camera/ViewPortComponent.h"
#include "kiv/data/DataRowTypes.h"
#include "kiv/game/GameApp.h"
#include "kiv/game/GameSetting.h"
#include "kiv/game/LevelReader.h"

#include <sstream>

namespace {

using engine::Vec3;
using KivSpace::Camerafollow;
using KivSpace::CameraViewPortSettingSo;
using KivSpace::ViewPort;

// Angles are in degrees: rotate is the yaw of the root and evel the pitch of the arm. The offset
// is the local position of the camera point. rotateT and offsetT are the shares of the remaining
// rotation and distance closed in each physics step.
CameraViewPortSettingSo Pose(const char* name, float rotate, float evel, Vec3 offset, float rotateT,
                             float offsetT) {
    CameraViewPortSettingSo s;
    s.portName = name;
    s.rotate = rotate;
    s.evel = evel;
    s.offset = offset;
    s.rotateT = rotateT;
    s.offsetT = offsetT;
    return s;
}

// Five distinct poses; the fight pose has different rotation and position factors so that a
// mix-up of the two shows.
KivSpace::GameSettingSo Poses() {
    KivSpace::GameSettingSo so;
    so.Camera_Home = Pose("home", 180.0f, 25.0f, Vec3(0, 3, -9), 0.2f, 0.2f);
    so.Camera_Game = Pose("game", 0.0f, 38.0f, Vec3(0, 4, -11), 0.25f, 0.25f);
    so.Camera_Success = Pose("success", 160.0f, 20.0f, Vec3(0, 2, -8), 0.2f, 0.2f);
    so.Camera_Fail = Pose("fail", 300.0f, 45.0f, Vec3(0, 6, -14), 0.2f, 0.2f);
    so.Camera_Fight = Pose("fight", 30.0f, 50.0f, Vec3(0, 10, -10), 0.2f, 0.3f);
    // A variant pose that must never be chosen.
    so.Camera_Fight_CPI = Pose("fight-cpi", 90.0f, 90.0f, Vec3(0, 99, 0), 1.0f, 1.0f);
    return so;
}

// Degrees between two rotations. Comparing rotations instead of Euler angles lets equal headings
// match however they are written, such as 300 and -60.
float AngleTo(const engine::Quat& q, const Vec3& euler) {
    return engine::math::AngleBetween(q, engine::math::EulerToQuat(euler));
}

// A rig root -> arm -> camera point under the engine's GameSetting, and a racer to follow.
class CameraRig : public ::testing::Test {
protected:
    std::filesystem::path dir = KivTest::FreshTempDir("camera");
    engine::Engine engine;
    std::unique_ptr<framework::Framework> fw;
    // The asset gets its own copy of these in SetUp, so the expected values stay apart from what
    // the rig reads.
    KivSpace::GameSettingSo poses = Poses();
    engine::GameObject* root = nullptr;
    engine::GameObject* arm = nullptr;
    engine::GameObject* point = nullptr;
    engine::GameObject* racer = nullptr;
    Camerafollow* follower = nullptr;

    void SetUp() override {
        // Equal to the frame time in Steps, which is what makes one frame one physics step.
        engine.GetTime().fixedDeltaTime = 0.02f;
        fw = std::make_unique<framework::Framework>(engine, framework::FrameworkOptions{dir, {}});
        // Gives the table service its row classes, which the CameraScale table of the zoom test
        // relies on.
        KivSpace::RegisterDataRowTypes(fw->DataTable());
        engine::GameObject& s = engine.CreateObject("GameSetting");
        s.SetActive(false);  // its asset is given here, not read from the resources
        s.AddComponent<KivSpace::GameSetting>()->Setting = std::make_shared<KivSpace::GameSettingSo>(poses);
        s.SetActive(true);
        root = &engine.CreateObject("CameraRoot");
        arm = &engine.CreateObject("Arm", root);
        point = &engine.CreateObject("CameraPoint", arm);
        // Nothing here hands the arm and the point to the follower. It takes them from the
        // hierarchy, so both are created before it.
        follower = root->AddComponent<Camerafollow>();
        racer = &engine.CreateObject("Racer");
        // Away from the origin, where the rig starts, so that there is a gap to close and to
        // measure.
        racer->GetTransform().SetPosition(Vec3(4, 0, 30));
    }
    void TearDown() override {
        // The engine shuts down while the framework still exists, so whatever runs during the
        // shutdown can still reach its services.
        engine.Shutdown();
        fw.reset();
        std::filesystem::remove_all(dir);
    }
    // Frames of exactly one physics step each.
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            engine.Frame(0.02f);
    }
    // Holds only for a settled rig, so callers step long enough first. The yaw is read in world
    // space, but the pitch locally, because the arm also inherits the yaw of the root. The scale
    // is the zoom and touches the offset alone.
    void ExpectPose(const CameraViewPortSettingSo& s, float scale, const std::string& label) {
        // Puts the caller's label into any failure, since one test may come here for several
        // poses.
        SCOPED_TRACE(label);
        EXPECT_LT(glm::distance(root->GetTransform().Position(), racer->GetTransform().Position()), 1e-3f);
        EXPECT_LT(AngleTo(root->GetTransform().Rotation(), Vec3(0, s.rotate, 0)), 0.05f);
        EXPECT_LT(AngleTo(arm->GetTransform().LocalRotation(), Vec3(s.evel, 0, 0)), 0.05f);
        EXPECT_LT(glm::distance(point->GetTransform().LocalPosition(), s.offset * scale), 1e-3f);
    }
};

TEST_F(CameraRig, EachViewPortLeadsTheRigToItsOwnPoseAndEveryOtherViewToTheHomePose) {
    EXPECT_TRUE(follower->arm.Is(arm));
    EXPECT_TRUE(follower->cameraPoint.Is(point));
    follower->SetTarget(&racer->GetTransform());
    // CustomView and None have no pose in the settings and fall back to the home pose. Each port
    // that leads home follows one that does not, so a call that was ignored would leave the rig
    // visibly at the previous pose.
    const std::pair<ViewPort, const CameraViewPortSettingSo*> cases[] = {
        {ViewPort::GameView, &poses.Camera_Game},   {ViewPort::FightView, &poses.Camera_Fight},
        {ViewPort::CustomView, &poses.Camera_Home}, {ViewPort::SuccessView, &poses.Camera_Success},
        {ViewPort::FailView, &poses.Camera_Fail},   {ViewPort::None, &poses.Camera_Home},
        {ViewPort::FightView, &poses.Camera_Fight}, {ViewPort::HomeView, &poses.Camera_Home}};
    for (const auto& [port, pose] : cases) {
        follower->SetViewPort(port);
        EXPECT_EQ(follower->m_CahcedPort, port);
        EXPECT_EQ(follower->rotateLerpT, pose->rotateT);
        EXPECT_EQ(follower->LocalPosLerpT, pose->offsetT);
        // The slowest factor here is 0.2, which leaves 0.8 of the gap per step. After 150 steps
        // about 3e-15 of it remains, far below the tolerances.
        Steps(150);
        ExpectPose(*pose, 1.0f, std::string(KivSpace::ToString(port)));
    }
}

TEST_F(CameraRig, EveryPhysicsStepClosesTheViewPortsShareOfTheGap) {
    follower->SetTarget(&racer->GetTransform());
    follower->SetViewPort(ViewPort::FightView);  // rotation factor 0.2, position factor 0.3
    Steps(1);
    // The rig starts at zero, so one step at 0.3 puts the root at (1.2, 0, 9) and the point at (0,
    // 3, -3).
    EXPECT_LT(glm::distance(root->GetTransform().Position(), 0.3f * Vec3(4, 0, 30)), 1e-4f);
    EXPECT_LT(glm::distance(point->GetTransform().LocalPosition(), 0.3f * Vec3(0, 10, -10)), 1e-4f);
    // A fifth of the 50 degree pitch (nearly: the blend is of rotations, not of angles).
    EXPECT_NEAR(engine::math::AngleBetween(arm->GetTransform().LocalRotation(), engine::math::Identity()),
                10.0f, 0.5f);
    Steps(2);
    // Each step keeps 0.7 of the gap, so three steps keep 0.343 and cover 0.657 of the way: the
    // root is then at about (2.63, 0, 19.71).
    const float left = 0.7f * 0.7f * 0.7f;
    EXPECT_LT(glm::distance(root->GetTransform().Position(), (1.0f - left) * Vec3(4, 0, 30)), 1e-4f);
    EXPECT_LT(glm::distance(point->GetTransform().LocalPosition(), (1.0f - left) * Vec3(0, 10, -10)), 1e-4f);
    // Frame time does not move the rig: a frame shorter than a step runs no step.
    const Vec3 before = root->GetTransform().Position();
    engine.Frame(0.005f);
    EXPECT_EQ(root->GetTransform().Position(), before);
}

TEST_F(CameraRig, TheRigFollowsTheTargetsPositionButNeverItsHeading) {
    follower->SetTarget(&racer->GetTransform());
    follower->SetViewPort(ViewPort::GameView);
    Steps(150);
    racer->GetTransform().SetPosition(Vec3(-6, 1, 50));
    // The game pose has a yaw of 0, so a rig that copied this heading would end 135 degrees off.
    racer->GetTransform().SetEulerAngles(Vec3(0, 135, 0));
    Steps(150);
    ExpectPose(poses.Camera_Game, 1.0f, "after the racer moved and turned");
}

TEST_F(CameraRig, WithoutATargetTheRigHoldsStillUntilOneIsSet) {
    follower->SetViewPort(ViewPort::FightView);
    Steps(50);
    // Exact comparisons, because without a target no transform of the rig may be written at all,
    // although a port is already applied.
    EXPECT_EQ(root->GetTransform().Position(), Vec3(0));
    EXPECT_EQ(root->GetTransform().Rotation(), engine::math::Identity());
    EXPECT_EQ(arm->GetTransform().LocalRotation(), engine::math::Identity());
    EXPECT_EQ(point->GetTransform().LocalPosition(), Vec3(0));
    follower->SetTarget(&racer->GetTransform());
    Steps(150);
    ExpectPose(poses.Camera_Fight, 1.0f, "once the target is set");
    // A target that is destroyed leaves the rig where it is.
    engine.Destroy(*racer);
    // A destroyed object is freed at the end of a frame, so one step passes before the position to
    // hold is noted.
    Steps(1);
    const Vec3 at = root->GetTransform().Position();
    Steps(20);
    EXPECT_EQ(root->GetTransform().Position(), at);
}

TEST_F(CameraRig, AskingAgainForTheAppliedPortKeepsACustomPose) {
    follower->SetViewPort(ViewPort::GameView);
    // The arguments are the offset, yaw, pitch, rotation factor and position factor. The applied
    // port remains GameView, which is why the next call changes nothing.
    follower->CustomView(Vec3(1, 2, 3), 90.0f, 10.0f, 0.5f, 0.4f);
    follower->SetViewPort(ViewPort::GameView);
    EXPECT_EQ(follower->targetPointPos, Vec3(1, 2, 3));
    EXPECT_EQ(follower->targetHRotateEuler.y, 90.0f);
    EXPECT_EQ(follower->targetVRotateEuler.x, 10.0f);
    EXPECT_EQ(follower->rotateLerpT, 0.5f);
    EXPECT_EQ(follower->LocalPosLerpT, 0.4f);
    // A different port does replace the custom targets. They are compared directly, so no steps
    // are needed.
    follower->SetViewPort(ViewPort::FightView);
    EXPECT_EQ(follower->targetPointPos, poses.Camera_Fight.offset);
    EXPECT_EQ(follower->targetHRotateEuler.y, poses.Camera_Fight.rotate);
    EXPECT_EQ(follower->LocalPosLerpT, poses.Camera_Fight.offsetT);
}

TEST_F(CameraRig, TheZoomScalesTheWholeOffsetAndStaysAcrossPortChanges) {
    follower->SetTarget(&racer->GetTransform());
    follower->SetViewPort(ViewPort::FightView);  // offset (0, 10, -10), position factor 0.3
    follower->SetCameraDistance(2.0f);
    EXPECT_EQ(follower->scaleTargetPointPos, Vec3(0, 20, -20));
    // The point moves 0.3 of the way to the zoomed target (0, 20, -20), which gives (0, 6, -6).
    Steps(1);
    EXPECT_LT(glm::distance(point->GetTransform().LocalPosition(), Vec3(0, 6, -6)), 1e-4f);
    Steps(150);
    ExpectPose(poses.Camera_Fight, 2.0f, "zoomed by 2");
    follower->SetViewPort(ViewPort::GameView);
    // The zoom of 2 outlives the change of port: (0, 4, -11) becomes (0, 8, -22).
    EXPECT_EQ(follower->scaleTargetPointPos, poses.Camera_Game.offset * 2.0f);

    // A racer's zoom comes from its CameraScale row (its render level id), column = its level.
    std::ostringstream row;
    // A text row is split by tabs: an empty first column, the id 3, a note, then the scales for
    // levels 0 to 99, starting 1, 1.25, 1.5.
    row << "\t3\tnote";
    for (int k = 0; k < 100; ++k)
        row << "\t" << 1.0f + 0.25f * static_cast<float>(k);
    row << "\n";
    ASSERT_NE(fw->DataTable().CreateDataTable("CameraScale", row.str(), framework::DataTableFormat::Text,
                                              "CameraScale"),
              nullptr);
    // Row 3, level 6. Levels count from 0, so the scale is 1 + 0.25 * 6 = 2.5.
    follower->SetCameraDistance(3, 6);
    EXPECT_FLOAT_EQ(follower->_cameraScale, 2.5f);
    Steps(150);
    ExpectPose(poses.Camera_Game, 2.5f, "zoomed by the CameraScale row");
}

TEST_F(CameraRig, CustomVolumesTurnTheCameraOnAnyEntryAndKeepThePoseAfterTheExit) {
    engine::GameObject& a = engine.CreateObject("VolumeA");
    auto* volumeA = a.AddComponent<KivSpace::GameViewPortComponent>();
    volumeA->m_TargetPoint = Vec3(0, 1, -5);
    volumeA->m_RotationY = 45.0f;
    volumeA->m_RotationX = 15.0f;
    volumeA->m_RotationLerp = 0.5f;
    volumeA->m_PositionLerp = 0.4f;
    // A plain crate instead of a racer, since the volume answers to whatever enters it.
    engine::GameObject& crate = engine.CreateObject("Crate");
    engine::Collider& other = *crate.AddComponent<engine::BoxCollider>();

    // No camera in the level: entering is harmless.
    volumeA->OnTriggerEnter(other);

    // The volume finds the camera through LevelReader, so the rig has to be registered there
    // before an entry can turn it.
    KivSpace::LevelReader::Instance()->CameraFollower = engine::Handle<Camerafollow>(follower);
    follower->SetTarget(&racer->GetTransform());
    follower->SetViewPort(ViewPort::GameView);
    volumeA->OnTriggerEnter(other);
    EXPECT_EQ(follower->m_Viewport, ViewPort::CustomView);
    // The applied port must change along with the pose. Otherwise the later
    // SetViewPort(CustomView) would count as a new port and lead to the home pose, as it does in
    // the first test.
    EXPECT_EQ(follower->m_CahcedPort, ViewPort::CustomView);
    EXPECT_EQ(follower->rotateLerpT, 0.5f);
    EXPECT_EQ(follower->LocalPosLerpT, 0.4f);
    Steps(100);
    ExpectPose(Pose("A", 45.0f, 15.0f, Vec3(0, 1, -5), 0.5f, 0.4f), 1.0f, "volume A");

    // Leaving gives no pose back. The rig stays as the volume set it until another port is asked
    // for.
    volumeA->OnTriggerExit(other);
    follower->SetViewPort(ViewPort::CustomView);  // already custom: the volume's pose stays
    Steps(20);
    ExpectPose(Pose("A", 45.0f, 15.0f, Vec3(0, 1, -5), 0.5f, 0.4f), 1.0f, "after leaving volume A");

    follower->SetViewPort(ViewPort::GameView);
    Steps(150);
    ExpectPose(poses.Camera_Game, 1.0f, "back in play");
}

TEST_F(CameraRig, SceneFilesSetTheRigsDebugPortAndTheVolumesFields) {
    // The scene names its components by type, so the types must be in the factory before the load.
    KivSpace::RegisterGameComponents(engine.Factory());
    engine::Scene* scene = nullptr;
    {
        // The capture lives only for the load, so the messages checked below come from reading
        // this scene.
        engine::LogCapture capture;
        scene = engine.LoadScene(R"({ "roots": [
            { "name": "Rig", "components": [
                { "type": "Camerafollow", "m_DebugViewPort": true, "m_Viewport": "FightView" } ],
              "children": [ { "name": "Arm", "children": [ { "name": "Point" } ] } ] },
            { "name": "Zone", "components": [
                { "type": "BoxCollider", "isTrigger": true },
                { "type": "ViewPortComponent", "StartPort": "SuccessView", "OverPort": 4 } ] },
            { "name": "PlainZone", "components": [ { "type": "ViewPortComponent" } ] },
            { "name": "CustomZone", "components": [ { "type": "GameViewPortComponent", "m_PositionLerp": 0.3,
                "m_RotationLerp": 0.6, "m_RotationX": 12, "m_RotationY": -40, "m_TargetPoint": [1, 2, -7] } ] },
            { "name": "BadZone", "components": [
                { "type": "ViewPortComponent", "StartPort": "Sideways", "OverPort": 9 } ] },
            { "name": "Flat", "components": [ { "type": "Camerafollow" } ] } ] })",
                                 "Assets/GameMain/Scenes/Cam.scene", "Cam.scene");
        // Bad fields are reported but do not fail the load. BadZone has an unknown port name and a
        // number outside the ports, and Flat has no child to serve as its arm.
        ASSERT_NE(scene, nullptr);
        EXPECT_TRUE(capture.Contains("Cam.scene", spdlog::level::err));
        EXPECT_TRUE(capture.Contains("Sideways", spdlog::level::err));
        EXPECT_TRUE(capture.Contains("StartPort", spdlog::level::err));
        EXPECT_TRUE(capture.Contains("OverPort", spdlog::level::err));
        EXPECT_TRUE(capture.Contains("'Flat' needs an arm", spdlog::level::err));
    }
    engine::GameObject* rig = engine.Find("Rig");
    ASSERT_NE(rig, nullptr);
    auto* cam = rig->GetComponent<Camerafollow>();
    ASSERT_NE(cam, nullptr);
    // The first child becomes the arm and that child's first child the camera point, the same
    // shape the fixture builds by hand.
    EXPECT_TRUE(cam->arm.Is(rig->GetChild(0)));
    EXPECT_TRUE(cam->cameraPoint.Is(rig->GetChild(0)->GetChild(0)));
    // The debug flag applies the port named in the file at the first physics step...
    EXPECT_EQ(cam->m_CahcedPort, ViewPort::None);
    Steps(1);
    EXPECT_EQ(cam->m_CahcedPort, ViewPort::FightView);
    EXPECT_EQ(cam->targetPointPos, poses.Camera_Fight.offset);
    // ...and any port set by hand afterwards, without a SetViewPort call.
    cam->m_Viewport = ViewPort::FailView;
    Steps(1);
    EXPECT_EQ(cam->targetPointPos, poses.Camera_Fail.offset);

    const auto* zone = engine.Find("Zone")->GetComponent<KivSpace::IViewPort>();
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->InViewPort(), ViewPort::SuccessView);
    // A port may be given by name or by number: the 4 in the file is FailView.
    EXPECT_EQ(zone->OutViewPort(), ViewPort::FailView);
    const auto* plain = engine.Find("PlainZone")->GetComponent<KivSpace::IViewPort>();
    // With no fields in the file a volume keeps its defaults, the fight view inside and the game
    // view after it.
    EXPECT_EQ(plain->InViewPort(), ViewPort::FightView);
    EXPECT_EQ(plain->OutViewPort(), ViewPort::GameView);
    const auto* bad = engine.Find("BadZone")->GetComponent<KivSpace::IViewPort>();
    // Values that can not be read leave these same defaults in place.
    EXPECT_EQ(bad->InViewPort(), ViewPort::FightView);
    EXPECT_EQ(bad->OutViewPort(), ViewPort::GameView);

    const auto* custom = engine.Find("CustomZone")->GetComponent<KivSpace::ICustomViewPort>();
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->TargetPoint(), Vec3(1, 2, -7));
    // The angle is kept as written and not wrapped to 320.
    EXPECT_EQ(custom->RotationY(), -40.0f);
    EXPECT_EQ(custom->RotationX(), 12.0f);
    EXPECT_FLOAT_EQ(custom->RotationLerp(), 0.6f);
    EXPECT_FLOAT_EQ(custom->PositionLerp(), 0.3f);
}

TEST(CameraViewPortSetting, AFileOfOnePoseReadsItsFieldsAndReportsFactorsThatCanNotSettle) {
    CameraViewPortSettingSo s;
    engine::LogCapture capture;
    // Both factors are only warned about, and the parse still succeeds. A factor of 0 closes none
    // of the gap, and 1.5 asks for more than the whole of it.
    ASSERT_TRUE(CameraViewPortSettingSo::Parse(
        R"({ "portName": "Wide", "rotate": 15, "evel": 30, "offset": [0, 8, -20], "rotateT": 0, "offsetT": 1.5 })",
        "Wide.json", s));
    EXPECT_EQ(s.portName, "Wide");
    EXPECT_EQ(s.rotate, 15.0f);
    EXPECT_EQ(s.evel, 30.0f);
    EXPECT_EQ(s.offset, Vec3(0, 8, -20));
    EXPECT_TRUE(capture.Contains("Wide.json: field 'rotateT'", spdlog::level::warn));
    EXPECT_TRUE(capture.Contains("Wide.json: field 'offsetT'", spdlog::level::warn));

    CameraViewPortSettingSo defaults;
    // Every field is optional, so an empty object is a valid pose with both factors at 0.05.
    ASSERT_TRUE(CameraViewPortSettingSo::Parse("{}", "Empty.json", defaults));
    EXPECT_EQ(defaults.rotateT, 0.05f);
    EXPECT_EQ(defaults.offsetT, 0.05f);
    // Valid JSON is not enough: the top level must be an object. A list and a text cut off halfway
    // both return false and log an error with the file name.
    EXPECT_FALSE(CameraViewPortSettingSo::Parse("[1, 2]", "List.json", defaults));
    EXPECT_FALSE(CameraViewPortSettingSo::Parse("{ \"rotate\": ", "Broken.json", defaults));
    EXPECT_TRUE(capture.Contains("List.json", spdlog::level::err));
    EXPECT_TRUE(capture.Contains("Broken.json", spdlog::level::err));
}

}  // namespace
