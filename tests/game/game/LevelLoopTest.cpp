/*
 * Drives the level loop of a booted game from load to start, finish, result form and the next
 * load, and checks what each step leaves behind. The tests advance the game by frames, key presses
 * and direct calls, then compare the game state, the open forms, the user's progress and the
 * settings file in dataDir. A level has to reach Loaded before StartGame has any effect, so tests
 * that play one wait for that state first. Progress has two numbers: the table row being played
 * and the level number shown to the player.
 */
#include "game/GameFixture.h"

#include "engine/core/Log.h"
#include "framework/datatable/DataTableService.h"
#include "framework/event/EventService.h"
#include "framework/setting/SettingService.h"
#include "framework/ui/UIService.h"
#include "kiv/data/DRLevel.h"
#include "kiv/debug/AutoPlayer.h"
#include "kiv/game/GameEntry.h"
#include "kiv/game/LevelGame.h"
#include "kiv/game/UserComponent.h"
#include "kiv/racers/PlayerEntity.h"
#include "kiv/racers/PlayerManager.h"
#include "kiv/services/AnalysisEvent.h"
#include "kiv/ui/Forms.h"
#include "kiv/ui/UIExtension.h"

#include <fstream>
#include <sstream>

namespace {

using KivSpace::Game;
using KivSpace::GameFinish;
using KivSpace::GameState;
using KivSpace::UIFormId;
using KivTest::GameFixture;

// A file that cannot be opened reads as an empty string, not as an error.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Presses the button of whichever result form is open. A null form stays null through the cast and
// is skipped, so with neither form open this does nothing; the state check after the call is what
// notices.
void TapResultButton() {
    if (auto* f =
            dynamic_cast<KivSpace::SuccessForm*>(KivSpace::UIExtension::GetUIForm(UIFormId::SuccessForm)))
        f->OnSkipButtonClick();
    if (auto* f = dynamic_cast<KivSpace::FailForm*>(KivSpace::UIExtension::GetUIForm(UIFormId::FailForm)))
        f->OnRePlayButtoClick();
}

TEST_F(GameFixture, AFreshInstallPlaysRowZeroAndWritesNothingUntilAWin) {
    ASSERT_TRUE(WaitForState(GameState::Loaded));
    // The row counts from 0 and the shown level from 1, so row 0 is shown as level 1.
    EXPECT_EQ(KivSpace::GameEntry::User->GetCurLogicLevelId(), 0);
    EXPECT_EQ(KivSpace::GameEntry::User->GetUILevelId(), 1);
    EXPECT_EQ(KivSpace::GameEntry::User->GoldCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(dataDir / "settings.json"));
    auto* level = dynamic_cast<KivSpace::LevelGame*>(game().CurrentGame.get());
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->curLevelName, "Level_01");
    EXPECT_TRUE(KivSpace::UIExtension::HasUIForm(UIFormId::HomeForm));
}

TEST_F(GameFixture, StartIsIgnoredUntilTheSceneIsLoaded) {
    // Stops the wait while the scene is still loading, so the StartGame below falls in the window
    // where it must be ignored.
    ASSERT_TRUE(WaitForState(GameState::Loading));
    game().StartGame();
    EXPECT_EQ(game().State, GameState::Loading);
    ASSERT_TRUE(WaitForState(GameState::Loaded));
    game().StartGame();
    EXPECT_EQ(game().State, GameState::Start);
    Frames(2);
    EXPECT_TRUE(KivSpace::UIExtension::HasUIForm(UIFormId::GameForm));
    EXPECT_TRUE(KivSpace::UIExtension::HasUIForm(UIFormId::HomeForm));  // nothing closes it
}

TEST_F(GameFixture, AWinAdvancesAndSavesAFailKeepsTheProgressUnsaved) {
    std::vector<std::string> analytics;
    // Subscribed before StartGame so that the first level's start event is recorded too.
    KivSpace::GameEntry::Event->Subscribe<KivSpace::AnalysisEvent>(
        [&](const void*, const KivSpace::AnalysisEvent& e) {
            // Number and text are joined, so event 1 with the text Level1 becomes 1:Level1.
            analytics.push_back(std::to_string(static_cast<int>(e.analysisEnum)) + ":" + e.CachedDataStr);
        });
    ASSERT_TRUE(WaitForState(GameState::Loaded));
    game().StartGame();
    // N ends the running level as a win; R, further down, ends it as a fail.
    Press(engine::Key::N);
    EXPECT_EQ(game().State, GameState::Finish);
    EXPECT_EQ(KivSpace::GameEntry::User->GetCurLogicLevelId(), 1);
    EXPECT_EQ(KivSpace::GameEntry::User->GetUILevelId(), 2);
    // Read with no further frames, so the win must have saved by now. The text is kept to compare
    // with the file after the fail; finding the row in it first rules out comparing two empty
    // reads.
    const std::string saved = ReadFile(dataDir / "settings.json");
    EXPECT_NE(saved.find("\"LogicLevelId\": 1"), std::string::npos) << saved;
    Frames(2);
    EXPECT_TRUE(KivSpace::UIExtension::HasUIForm(UIFormId::SuccessForm));
    EXPECT_FALSE(KivSpace::UIExtension::HasUIForm(UIFormId::HomeForm));

    TapResultButton();
    ASSERT_TRUE(WaitForState(GameState::Loaded));
    EXPECT_EQ(dynamic_cast<KivSpace::LevelGame*>(game().CurrentGame.get())->curLevelName, "Level_02");
    game().StartGame();
    Press(engine::Key::R);
    Frames(2);
    EXPECT_TRUE(KivSpace::UIExtension::HasUIForm(UIFormId::FailForm));
    EXPECT_EQ(KivSpace::GameEntry::User->GetCurLogicLevelId(), 1);
    EXPECT_EQ(KivSpace::GameEntry::User->GetUILevelId(), 2);
    EXPECT_EQ(ReadFile(dataDir / "settings.json"), saved);  // a fail saves nothing

    TapResultButton();
    ASSERT_TRUE(WaitForState(GameState::Loaded));
    // Row 1 is played again: the fail moved neither number.
    EXPECT_EQ(dynamic_cast<KivSpace::LevelGame*>(game().CurrentGame.get())->curLevelName, "Level_02");
    // Start and finish of one level carry the same level text, on success as on fail.
    EXPECT_EQ(analytics, (std::vector<std::string>{"1:Level1", "2:Level1", "1:Level2", "3:Level2"}));
}

TEST_F(GameFixture, WinningTheLastRowWrapsToRowZeroWhileTheShownLevelKeepsCounting) {
    ASSERT_TRUE(WaitForState(GameState::Loaded));
    const int rows = KivSpace::GameEntry::DataTable->GetDataTable<KivSpace::DRLevel>()->Count();
    ASSERT_GE(rows, 3);
    auto& user = *KivSpace::GameEntry::User;
    // Progress is set directly instead of winning every level. With 3 rows this is row 2 shown as
    // level 3; the next step gives row 0 shown as level 4.
    user.userSetting.LogicLevelId = rows - 1;
    user.userSetting.UILevelId = rows;
    EXPECT_EQ(user.AddLogicLevelId(), 0);
    EXPECT_EQ(user.GetUILevelId(), rows + 1);
}

TEST_F(GameFixture, GoldNeverGoesBelowZero) {
    auto& user = *KivSpace::GameEntry::User;
    user.AddGold(5);
    // Spending more than the balance is refused whole: 6 out of 5 leaves 5.
    EXPECT_FALSE(user.UseGold(6));
    EXPECT_EQ(user.GoldCount(), 5);
    EXPECT_TRUE(user.UseGold(5));
    EXPECT_EQ(user.GoldCount(), 0);
    user.AddGold(3);
    // Unlike UseGold, a negative AddGold is applied and stops at zero: 3 - 10 gives 0, not -7.
    user.AddGold(-10);
    EXPECT_EQ(user.GoldCount(), 0);
}

TEST_F(GameFixture, TheNextLevelLoadsOnlyAfterTheOldSceneIsGone) {
    engine::LogCapture capture;
    ASSERT_TRUE(WaitForState(GameState::Loaded));
    game().StartGame();
    Press(engine::Key::N);
    // Drops the first level's lines, so the single load counted below is the second level's.
    capture.Clear();
    TapResultButton();
    // Shutdown asked for the unload and then the load in one call chain.
    EXPECT_EQ(game().State, GameState::Loading);
    // The state is already Loading while the old scene still exists; it goes in later frames.
    EXPECT_TRUE(engine->FindScene("Assets/GameMain/Scenes/Level_01.scene") != nullptr);
    ASSERT_TRUE(WaitForState(GameState::Loaded));
    const auto lines = capture.Lines();
    // -1 means no such line, so a missing load also fails the order check. The search is
    // case-sensitive, and "Level Load" does not match inside "Level UnLoad".
    int unload = -1, load = -1;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        if (lines[i].text.find("Level UnLoad") != std::string::npos) unload = i;
        if (lines[i].text.find("Level Load") != std::string::npos) load = i;
    }
    ASSERT_GE(unload, 0);
    EXPECT_GT(load, unload);
    EXPECT_EQ(capture.Count("Level Load"), 1);
    EXPECT_EQ(engine->FindScene("Assets/GameMain/Scenes/Level_01.scene"), nullptr);
    EXPECT_NE(engine->FindScene("Assets/GameMain/Scenes/Level_02.scene"), nullptr);
}

TEST_F(GameFixture, ProgressSurvivesARestartAndGarbageSettingsStartAfresh) {
    ASSERT_TRUE(WaitForState(GameState::Loaded));
    game().StartGame();
    Press(engine::Key::N);
    // The second boot uses the same dataDir, so the saved file is what carries the progress over.
    Stop();
    Boot();
    ASSERT_TRUE(WaitForState(GameState::Loaded));
    EXPECT_EQ(KivSpace::GameEntry::User->GetCurLogicLevelId(), 1);
    EXPECT_EQ(KivSpace::GameEntry::User->GetUILevelId(), 2);
    // Stopped first, so the broken file is written while no game is running and the next boot is
    // the one that reads it.
    Stop();

    { std::ofstream(dataDir / "settings.json") << "{ not json"; }
    // Has to exist before Boot to catch a warning logged while the settings are read.
    engine::LogCapture capture;
    Boot();
    ASSERT_TRUE(WaitForState(GameState::Loaded));
    EXPECT_EQ(KivSpace::GameEntry::User->GetCurLogicLevelId(), 0);
    EXPECT_TRUE(capture.Contains("settings.json", spdlog::level::warn));
    // Only the start of the name is compared, so the kept copy may have any suffix.
    bool keptAside = false;
    for (const auto& e : std::filesystem::directory_iterator(dataDir))
        keptAside |= e.path().filename().string().rfind("settings.json.corrupt", 0) == 0;
    EXPECT_TRUE(keptAside);
}

TEST_F(GameFixture, TextAndByteTablesPlayTheSameLevel) {
    // The fixture has already booted in its default mode, so that game is stopped before booting
    // in Editor mode.
    Stop();
    Boot(KivSpace::ResourceMode::Editor);
    ASSERT_TRUE(WaitForState(GameState::Loaded));
    EXPECT_EQ(dynamic_cast<KivSpace::LevelGame*>(game().CurrentGame.get())->curLevelName, "Level_01");
}

TEST_F(GameFixture, TheAutoPlayerTapsStartAndTheResultButtonAfterASecond) {
    // The bot lives in the persistent scene because it must outlast the level scene, which is
    // replaced on replay.
    engine->CreateObjectIn(engine->PersistentScene(), "bot").AddComponent<KivSpace::AutoPlayer>();
    ASSERT_TRUE(WaitForState(GameState::Start));
    // Ends the level directly, so the test does not depend on how the race goes.
    game().FinishGame(GameFinish::Fail);
    Frames(30);  // half a second: the fail form is still there
    EXPECT_EQ(game().State, GameState::Finish);
    ASSERT_TRUE(WaitForState(GameState::Start));  // replayed and started again
    EXPECT_EQ(KivSpace::GameEntry::User->GetCurLogicLevelId(), 0);
}

TEST_F(GameFixture, AnIdleAutoPlayerStartsTheLevelButNeverSteers) {
    engine->CreateObjectIn(engine->PersistentScene(), "bot").AddComponent<KivSpace::AutoPlayer>(true);
    ASSERT_TRUE(WaitForState(GameState::Start));
    // Four seconds at the 60 frames a second used above, enough for a steering bot to have acted.
    Frames(240);
    // Stays null unless a live racer with data is the player's own, so the assert below also
    // guards the reads after it.
    const KivSpace::PlayerEntity* me = nullptr;
    for (const auto& h : KivSpace::PlayerManager::Instance()->_playerEntitys)
        if (const KivSpace::PlayerEntity* p = h.Get();
            p && p->Data && p->Data->PlayerType == KivSpace::PlayerType::MyPlayer)
            me = p;
    ASSERT_NE(me, nullptr);
    EXPECT_FALSE(me->MouseDown);
    EXPECT_TRUE(me->IsInState(KivSpace::PlayerState::PlayerIdle));
}

}  // namespace
