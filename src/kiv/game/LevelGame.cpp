/*
 * Runs one level from the scene request to the teardown. OnLoad prepares the managers and asks
 * LevelSceneManager for the scene; its load event sets the state to Loaded and has LevelReader
 * populate the level. OnStart and OnFinish switch the forms, and a success also advances the saved
 * progress. OnShutdown clears the level and hands over to Game::LoadHome. A missing row, a failed
 * load and a timeout all end in ReportLoadFailure.
 */
#include "kiv/game/LevelGame.h"

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "framework/datatable/DataTableService.h"
#include "framework/entity/EntityService.h"
#include "framework/ui/UIService.h"
#include "kiv/camera/Camerafollow.h"
#include "kiv/data/DRLevel.h"
#include "kiv/foods/FoodsManager.h"
#include "kiv/game/DataManager.h"
#include "kiv/game/Game.h"
#include "kiv/game/GameEntry.h"
#include "kiv/game/GameSetting.h"
#include "kiv/game/LevelReader.h"
#include "kiv/game/LoadFailure.h"
#include "kiv/game/UserComponent.h"
#include "kiv/racers/PlayerManager.h"
#include "kiv/services/AdComponent.h"
#include "kiv/stage/CheckManager.h"
#include "kiv/stage/DoublyDoorManager.h"
#include "kiv/ui/UIExtension.h"

namespace KivSpace {

namespace {
const engine::Logger s_log{"Game"};
}

LevelGame::~LevelGame() {
    RemoveEvent();
}

std::string LevelGame::LevelSceneAssetPath(const std::string& name) {
    return "Assets/GameMain/Scenes/" + name + ".scene";
}

void LevelGame::OnLoad() {
    GameBase::OnLoad();
    CheckManager::Instance()->Init();
    FoodsManager::Instance()->Init();
    // The handlers must be in place before the load is requested: for a scene that is already
    // preloaded, Load raises its event inside the call.
    AddEvent();
    LoadLevelScene();
}

void LevelGame::AddEvent() {
    // The load token stands for both handlers, which are added and removed together; non-zero
    // means they are registered.
    if (m_sceneLoadToken) return;
    m_sceneLoadToken = LevelSceneManager::Instance()->OnLevelSceneLoad.Add(
        [this](const std::string& name, const std::any& userData) {
            LevelSceneManager_OnLevelSceneLoad(name, userData);
        });
    m_sceneFailureToken = LevelSceneManager::Instance()->OnLevelSceneLoadFailure.Add(
        [this](const std::string& name, const std::string& error) {
            ReportLoadFailure("The level scene '" + name + "' could not be loaded: " + error);
        });
}

void LevelGame::RemoveEvent() {
    if (!m_sceneLoadToken) return;
    // This also runs from the destructor, when the scene manager may no longer exist. The tokens
    // are cleared in either case, so a repeated call does nothing.
    if (LevelSceneManager::HasInstance()) {
        LevelSceneManager::Instance()->OnLevelSceneLoad.Remove(m_sceneLoadToken);
        LevelSceneManager::Instance()->OnLevelSceneLoadFailure.Remove(m_sceneFailureToken);
    }
    m_sceneLoadToken = 0;
    m_sceneFailureToken = 0;
}

void LevelGame::ReportLoadFailure(const std::string& why) {
    // One report per level game: a load error arriving after the timeout, for example, is dropped.
    // The flag also stops the timer in OnUpdate.
    if (m_failureReported) return;
    m_failureReported = true;
    LoadFailurePanel::Report(why, [] {
        // Nothing of this level was shown, so there is nothing to tear down but the handlers.
        Game* game = Game::Instance();
        // The callback captures nothing and looks the game up when it runs, because the level game
        // that reported may have been replaced by then. The cast gives null if another kind of
        // game is current.
        if (auto* level = dynamic_cast<LevelGame*>(game->CurrentGame.get())) {
            // The qualified call runs the base version alone. The virtual one would also unload
            // the scene, call LoadHome and show an interstitial.
            level->GameBase::OnShutdown();
            level->RemoveEvent();
        }
        game->LoadGame();
    });
}

void LevelGame::LoadLevelScene() {
    const DRLevel* level = GetCurrentLevel();
    if (!level) {
        // A data error: without the row there is no scene to load.
        Game::Instance()->State = GameState::Loading;
        ReportLoadFailure("There is no Level row " +
                          std::to_string(GameEntry::User ? GameEntry::User->GetCurLogicLevelId() : -1) +
                          " to play.");
        return;
    }
    // The name is kept for UnLoadLevel. A success moves the stored progress on before shutdown, so
    // asking GetCurrentLevel again at that point could name a different scene.
    curLevelName = level->AssetName();
    LevelSceneManager::Instance()->Load(LevelSceneAssetPath(curLevelName), {});
    Game::Instance()->State = GameState::Loading;
}

void LevelGame::LevelSceneManager_OnLevelSceneLoad(const std::string& sceneAseetName, const std::any&) {
    Game::Instance()->State = GameState::Loaded;
    LevelReader::Instance()->Read(sceneAseetName);
}

void LevelGame::OnStart() {
    UIExtension::OpenUIForm(UIFormId::GameForm);
    // The follower is null when the scene had no object tagged "CameraRoot"; the level then starts
    // without switching the view.
    if (Camerafollow* follower = LevelReader::Instance()->CameraFollower.Get())
        follower->SetViewPort(ViewPort::GameView);
}

void LevelGame::OnFinish(GameFinish gameFinish) {
    if (GameEntry::UI) GameEntry::UI->CloseAllLoadedUIForms();
    // Anything other than Fail takes the success branch, None included.
    if (gameFinish == GameFinish::Fail) {
        UIExtension::OpenUIForm(UIFormId::FailForm);
    } else {
        UIExtension::OpenUIForm(UIFormId::SuccessForm);
        if (GameEntry::User) {
            GameEntry::User->AddLogicLevelId();
            GameEntry::User->Save();
        }
    }
}

void LevelGame::OnUpdate(float elapseSeconds, float) {
    // The time spent waiting for the previous level's unload counts too, as the state is already
    // Loading then. The limit must be exceeded: at 0.5 s a frame, 60 frames make exactly 30 and
    // the 61st reports.
    if (Game::Instance()->State == GameState::Loading && !m_failureReported) {
        m_loadingSeconds += elapseSeconds;
        if (m_loadingSeconds > kLoadTimeoutSeconds)
            ReportLoadFailure("The level scene '" + curLevelName + "' did not finish loading within " +
                              std::to_string(static_cast<int>(kLoadTimeoutSeconds)) + " seconds.");
    }
    if (!GameEntry::Base) return;
    const engine::Input& input = GameEntry::Base->GetInput();
    if (input.GetKeyDown(engine::Key::R)) Game::Instance()->FinishGame(GameFinish::Fail);
    if (input.GetKeyDown(engine::Key::N)) Game::Instance()->FinishGame(GameFinish::Success);
}

void LevelGame::OnShutdown() {
    // Entity events are dropped first, so the hiding below can't call back into this game.
    GameBase::OnShutdown();
    RemoveEvent();
    if (GameEntry::Entity) {
        GameEntry::Entity->HideAllLoadedEntities();
        // Entities and forms still loading are cancelled as well as the loaded ones, or they could
        // turn up in the next level.
        GameEntry::Entity->HideAllLoadingEntities();
    }
    if (GameEntry::UI) {
        GameEntry::UI->CloseAllLoadedUIForms();
        GameEntry::UI->CloseAllLoadingUIForms();
    }
    UnLoadLevel();
    // Replaces this level game (kept alive by Game until the next frame) and starts the next load,
    // which waits in the scene manager until the unload above is done.
    Game::Instance()->LoadHome();
    PlayerManager::Instance()->ClearAllCached();
    FoodsManager::Instance()->ClearAllCached();
    CheckManager::Instance()->ClearAllCached();
    DataManager::Instance()->ClearAllCached();
    DoublyDoorManager::Instance()->ClearAllCached();
    // The clears above come after LoadHome has begun the next load, so these two managers are
    // initialised again here, as OnLoad does.
    CheckManager::Instance()->Init();
    FoodsManager::Instance()->Init();
    if (GameEntry::AD) GameEntry::AD->ShowInterstitial({}, "");
}

void LevelGame::UnLoadLevel() {
    LevelSceneManager::Instance()->Unload(LevelSceneAssetPath(curLevelName), {});
}

const DRLevel* LevelGame::GetCurrentLevel() const {
    // The fixed-level switch is consulted first (it is always off), so the component must exist.
    if (GameSetting* setting = GameSetting::Instance(); setting && setting->IsFixLevel()) {
        return GameEntry::DataTable->GetDataTable<DRLevel>()->GetDataRow(setting->FixedLevel());
    }
    // A null result means there is no level to play: LoadLevelScene reports it to the player, and
    // LevelReader::Read stops before it hands out food spots.
    if (!GameEntry::DataTable || !GameEntry::User) return nullptr;
    const auto* table = GameEntry::DataTable->GetDataTable<DRLevel>();
    return table ? table->GetDataRow(GameEntry::User->GetCurLogicLevelId()) : nullptr;
}

}  // namespace KivSpace
