/*
 * These tests drive level-scene loading, camera settings, saved user settings, a button, the
 * splash view, the canvas scaler and the home form. The level-scene tests build a framework over a
 * temporary folder, step the engine by hand and read what the manager's handlers recorded. A
 * request there finishes only over later frames, so a test can check the state right after the
 * call and again once frames have run. The splash and form tests boot the game through GameFixture
 * and wait for a state before touching a view, while the others use bare objects and run no
 * frames.
 */
#include "game/GameFixture.h"

#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "framework/Framework.h"
#include "kiv/game/GameSetting.h"
#include "kiv/game/LevelSceneManager.h"
#include "kiv/game/UserSetting.h"
#include "kiv/ui/CommonButton.h"
#include "kiv/ui/Forms.h"
#include "kiv/ui/KivCanvasScaler.h"
#include "kiv/ui/SplashView.h"
#include "kiv/ui/UIExtension.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace {

using KivSpace::LevelSceneManager;
using KivSpace::LevelSceneState;

// A framework over a folder with two tiny scenes, and the level-scene manager on top.
class LevelSceneFixture : public ::testing::Test {
protected:
    std::filesystem::path root = KivTest::FreshTempDir("scenes");
    engine::Engine engine;
    // Created in SetUp rather than with the fixture, so that the scene files are already on disk
    // when it is given the folder.
    std::unique_ptr<framework::Framework> fw;
    LevelSceneManager* manager = nullptr;
    // Names in the order the load handler got them, so a test can check both how often a load was
    // raised and in which order.
    std::vector<std::string> loaded;
    std::vector<float> progress;

    void SetUp() override {
        std::filesystem::create_directories(root / "Scenes");
        // The files land in root/Scenes, while the tests ask for Assets/GameMain/Scenes/A.scene;
        // the framework's asset root stands in for that prefix. Only A and B exist, which is what
        // lets Missing.scene fail.
        for (const char* name : {"A", "B"})
            std::ofstream(root / "Scenes" / (std::string(name) + ".scene"))
                << R"({ "roots": [ { "name": "X" } ] })";
        fw = std::make_unique<framework::Framework>(engine,
                                                    framework::FrameworkOptions{root / "data", {root}});
        manager = LevelSceneManager::Instance();
        // The handlers capture the fixture, so they must not be raised after it is gone.
        manager->OnLevelSceneLoad.Add(
            [this](const std::string& name, const std::any&) { loaded.push_back(name); });
        manager->OnLevelSceneLoadUpdate.Add(
            [this](const std::string&, const std::any&, float p) { progress.push_back(p); });
    }
    // The engine shuts down while the framework still exists, and the folder goes last, after the
    // framework that was built over it.
    void TearDown() override {
        engine.Shutdown();
        fw.reset();
        std::filesystem::remove_all(root);
    }
    // Nothing advances between calls, which lets a test look at a request while it is still
    // pending.
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Frame(0.016f);
    }
};

TEST_F(LevelSceneFixture, ALoadAskedDuringAnUnloadWaitsForIt) {
    manager->Load("Assets/GameMain/Scenes/A.scene", {});
    Frames(4);
    ASSERT_EQ(loaded, std::vector<std::string>{"Assets/GameMain/Scenes/A.scene"});
    EXPECT_EQ(manager->PlayScene.State, LevelSceneState::Loaded);

    engine::LogCapture capture;
    manager->Unload("Assets/GameMain/Scenes/A.scene", {});
    manager->Load("Assets/GameMain/Scenes/B.scene", 42);
    // No frame has run since Unload, so A is still on its way out; B is parked in the PlayScene
    // slot instead of starting beside it.
    EXPECT_EQ(manager->PlayScene.State, LevelSceneState::WaitingForUnload);
    // The frames must cover two steps in a row, first the unload of A and then the load of B.
    Frames(6);
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[1], "Assets/GameMain/Scenes/B.scene");
    EXPECT_EQ(manager->UnloadScene.State, LevelSceneState::Unloaded);
    EXPECT_EQ(manager->PlayScene.State, LevelSceneState::Loaded);
    const auto lines = capture.Lines();
    // Exactly one line of each kind is required first, because the scan below keeps the last match
    // and would leave the index at 0 if there were none. The search is case-sensitive, so "Level
    // Load" does not match inside "Level UnLoad".
    ASSERT_EQ(capture.Count("Level UnLoad"), 1);
    ASSERT_EQ(capture.Count("Level Load"), 1);
    size_t unloadAt = 0, loadAt = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].text.find("Level UnLoad") != std::string::npos) unloadAt = i;
        if (lines[i].text.find("Level Load") != std::string::npos) loadAt = i;
    }
    EXPECT_LT(unloadAt, loadAt);
    EXPECT_EQ(engine.FindScene("Assets/GameMain/Scenes/A.scene"), nullptr);
}

TEST_F(LevelSceneFixture, ALoadOfAScenePreloadedAheadIsRaisedOnceWhenTheLoadAheadIsIn) {
    int preloads = 0;
    manager->OnLevelScenePreload.Add([&](const std::string&, const std::any&) { ++preloads; });
    manager->Prelaod("Assets/GameMain/Scenes/B.scene", {});
    manager->Load("Assets/GameMain/Scenes/B.scene", {});
    // B is already being loaded ahead, so Load waits for that instead of starting a second load of
    // the same scene.
    EXPECT_EQ(manager->PlayScene.State, LevelSceneState::WaitingForPreload);
    Frames(4);
    EXPECT_EQ(preloads, 1);
    EXPECT_EQ(loaded, std::vector<std::string>{"Assets/GameMain/Scenes/B.scene"});
    // The preload slot is empty again once the scene has been handed over to the play slot.
    EXPECT_EQ(manager->PreloadScene.State, LevelSceneState::None);
    EXPECT_TRUE(progress.empty());  // progress of a load ahead is not passed on
}

TEST_F(LevelSceneFixture, ProgressReachesOnlyTheHandlersOfTheSceneToPlay) {
    manager->Load("Assets/GameMain/Scenes/A.scene", {});
    Frames(4);
    // Has to be an ASSERT: calling front() on an empty vector is undefined.
    ASSERT_FALSE(progress.empty());
    EXPECT_GT(progress.front(), 0.0f);
}

TEST_F(LevelSceneFixture, AFailedLoadIsRaisedAsAFailureAndFreesTheSlot) {
    std::vector<std::string> failed;
    manager->OnLevelSceneLoadFailure.Add(
        [&](const std::string& name, const std::string&) { failed.push_back(name); });
    manager->Load("Assets/GameMain/Scenes/Missing.scene", {});
    Frames(4);
    EXPECT_TRUE(loaded.empty());
    EXPECT_EQ(failed, std::vector<std::string>{"Assets/GameMain/Scenes/Missing.scene"});
    // Back to None rather than stuck in a loading state, so the slot can take another load.
    EXPECT_EQ(manager->PlayScene.State, LevelSceneState::None);
}

TEST(GameSetting, EachViewPicksItsCameraAndEveryOtherViewTheHomeCamera) {
    KivSpace::GameSettingSo so;
    ASSERT_TRUE(KivSpace::GameSettingSo::Parse(R"({
        "Camera_Home": {"portName": "home"}, "Camera_Game": {"portName": "game"},
        "Camera_Success": {"portName": "success"}, "Camera_Fail": {"portName": "fail"},
        "Camera_Fight": {"portName": "fight", "rotate": 15, "evel": 40, "offset": [0, 5, -12]},
        "FixedLevelIndex": 3 })",
                                               "test.json", so));
    engine::Engine engine;
    auto* setting = engine.CreateObject("s").AddComponent<KivSpace::GameSetting>();
    // The component gets its own copy, so the toggle on so further down does not go through this
    // object.
    setting->Setting = std::make_shared<KivSpace::GameSettingSo>(so);
    using KivSpace::ViewPort;
    const std::pair<ViewPort, const char*> cases[] = {
        {ViewPort::None, "home"},           {ViewPort::HomeView, "home"}, {ViewPort::GameView, "game"},
        {ViewPort::SuccessView, "success"}, {ViewPort::FailView, "fail"}, {ViewPort::FightView, "fight"},
        {ViewPort::CustomView, "home"}};
    // None and CustomView have no camera of their own in the JSON and fall back to the home one.
    for (const auto& [port, name] : cases)
        EXPECT_EQ(setting->CameraSetting(port).portName, name) << KivSpace::ToString(port);
    EXPECT_EQ(setting->CameraSetting(ViewPort::FightView).offset, engine::Vec3(0, 5, -12));
    // A fixed level index is set, yet the fixed-level switch stays off: the progress decides.
    EXPECT_FALSE(setting->IsFixLevel());
    // The index in the JSON counts from one and the result from zero: 3 comes back as 2.
    EXPECT_EQ(setting->FixedLevel(), 2);
    // The text says the current view is that of the released version; after the toggle it says the
    // view is the CPI one.
    EXPECT_EQ(so.CPIInfoBox(), "现在的视角是上线版本的视角");
    so.TogglCameraSetting();
    EXPECT_EQ(so.CPIInfoBox(), "现在的视角是CPI视角");
}

TEST(UserSetting, StoresAllEightFieldsAndReadsBackWhatItCan) {
    KivSpace::UserSetting s;
    s.LogicLevelId = 4;
    s.UILevelId = 9;
    s.GoldCount = 12;
    s.OwnerKeyCount = 3;
    const nlohmann::json j = s;
    // Only four fields were set above, yet eight are written: fields left at their defaults are
    // stored too.
    EXPECT_EQ(j.size(), 8u);
    EXPECT_EQ(j.at("OwnerKeyCount"), 3);
    EXPECT_EQ(j.get<KivSpace::UserSetting>(), s);

    const auto partial = nlohmann::json::parse(R"({"LogicLevelId": 2})").get<KivSpace::UserSetting>();
    EXPECT_EQ(partial.LogicLevelId, 2);
    EXPECT_EQ(partial.UILevelId, 1);  // missing members keep their defaults
    // A member of the wrong type keeps its default; the others are still read.
    const auto typo =
        nlohmann::json::parse(R"({"LogicLevelId": "two", "GoldCount": 5})").get<KivSpace::UserSetting>();
    // "two" is not a number, so the field stays at its default of 0 without throwing, and
    // GoldCount after it is still read as 5.
    EXPECT_EQ(typo.LogicLevelId, 0);
    EXPECT_EQ(typo.GoldCount, 5);
}

TEST(CommonButton, APressDraggedOffAndReleasedStillClicksAndOnlyThePrimaryButtonCounts) {
    engine::Engine engine;
    auto* button = engine.CreateObject("b").AddComponent<KivSpace::CommonButton>();
    int first = 0, second = 0;
    button->AddClickListen([&] { ++first; });
    button->AddClickListen([&] { ++second; });  // replaces the first
    button->OnPointerEnter(true);
    button->OnPointerDown(true);
    EXPECT_FLOAT_EQ(button->Alpha(), KivSpace::CommonButton::OnClickAlpha);
    // Leaving the button does not cancel the press; only the release decides, and it raises one
    // click.
    button->OnPointerExit(true);  // dragged off
    button->OnPointerUp(true);    // released elsewhere: delivered to the pressed button
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // The flag tells whether the primary button was used; a full press and release with another
    // one leaves the count at 1.
    button->OnPointerDown(false);
    button->OnPointerUp(false);
    EXPECT_EQ(second, 1);
    // The earlier release used up the press, so a second release has nothing to complete.
    button->OnPointerUp(true);  // no press began: no click
    EXPECT_EQ(second, 1);
}

using SplashFixture = KivTest::GameFixture;

TEST_F(SplashFixture, TheSplashShowsWholePercentsAndTheBarClosesHalfTheGapPerFrame) {
    ASSERT_TRUE(WaitForState(KivSpace::GameState::Loading));  // the dictionary is in
    auto* splash = KivSpace::SplashView::Instance();
    ASSERT_NE(splash, nullptr);
    // Booting may already have moved the progress, so the value is put back to zero before the
    // checks.
    splash->RealProgressValue = 0.0f;
    splash->SetRealProgress(0.0f);
    EXPECT_FALSE(splash->ProgressShown());
    splash->SetRealProgress(0.456f);
    EXPECT_TRUE(splash->ProgressShown());
    // The percentage is cut, not rounded: 0.456 gives 45.6 and shows as 45.
    EXPECT_EQ(splash->ProgressTip(), "Loading 45%");
    const float before = splash->BarFill();
    splash->Update(0.016f);
    // One update covers half of what is left; from an empty bar that would be 0.228, and the next
    // update would add 0.114.
    EXPECT_NEAR(splash->BarFill(), before + (0.456f - before) * 0.5f, 1e-6f);
}

}  // namespace

namespace {

// Taking the smaller ratio keeps the whole reference layout on screen. On the tablet, matching
// height scales by 1.07, so the 1080 width takes about 1152 of 1536 pixels; matching width would
// scale by 1.42 and need about 2731 pixels of height where there are 2048.
TEST(KivCanvasScaler, MatchesTheAxisWithTheSmallerScreenToReferenceRatio) {
    engine::Engine engine;
    engine::GameObject& o = engine.CreateObject("canvas");
    o.AddComponent<engine::Canvas>();
    auto* scaler = o.AddComponent<KivSpace::KivCanvasScaler>();
    scaler->SetUIScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({1080, 1920});
    scaler->Handle({1080, 2340});  // a tall phone: 1.0 < 1.22, match width
    EXPECT_EQ(scaler->MatchWidthOrHeight(), 0.0f);
    scaler->Handle({1536, 2048});  // a tablet: 1.42 > 1.07, match height
    EXPECT_EQ(scaler->MatchWidthOrHeight(), 1.0f);
}

using FormsFixture = KivTest::GameFixture;

TEST_F(FormsFixture, TheHomeFormShowsTheShownLevelNumberAndTheGold) {
    ASSERT_TRUE(WaitForState(KivSpace::GameState::Loaded));
    // The cast gives null if the form is not there or is of another type, and the assert then
    // stops the test before the labels are read.
    auto* home =
        dynamic_cast<KivSpace::HomeForm*>(KivSpace::UIExtension::GetUIForm(KivSpace::UIFormId::HomeForm));
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(KivSpace::LabelText(home->LevelLable.Get()), "Level 1");
    EXPECT_EQ(KivSpace::LabelText(home->GoldLable.Get()), "0");
    // A tap while the level is still loading would have been ignored; now it starts it.
    ASSERT_NE(home->m_CommonBtn.Get(), nullptr);
    // A click needs both halves, press and release. The state is checked with no frame in between,
    // so the click handler must change it at once.
    home->m_CommonBtn->OnPointerDown(true);
    home->m_CommonBtn->OnPointerUp(true);
    EXPECT_EQ(game().State, KivSpace::GameState::Start);
}

}  // namespace
