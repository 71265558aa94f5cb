/*
 * Moves the game through its states and passes each step on to the level game it owns. Going home
 * also creates a new level game; StartGame is ignored until State is Loaded. Loading, starting,
 * finishing and shutting down set State before they call the level game, because that call may
 * change it again. Start and finish are also fired as analytics events.
 */
#include "kiv/game/Game.h"

#include "engine/core/Log.h"
#include "framework/event/EventService.h"
#include "kiv/game/GameEntry.h"
#include "kiv/game/LevelGame.h"
#include "kiv/game/UserComponent.h"
#include "kiv/services/AnalysisEvent.h"
#include "kiv/ui/UIExtension.h"

namespace KivSpace {

namespace {
const engine::Logger s_log{"Game"};
}

std::string_view ToString(GameState state) {
    switch (state) {
        case GameState::None:
            return "None";
        case GameState::Init:
            return "Init";
        case GameState::HomeLoad:
            return "HomeLoad";
        case GameState::Loading:
            return "Loading";
        case GameState::Loaded:
            return "Loaded";
        case GameState::Start:
            return "Start";
        case GameState::Finish:
            return "Finish";
        case GameState::Shutdown:
            return "Shutdown";
    }
    return "?";
}

std::string_view ToString(GameFinish finish) {
    switch (finish) {
        case GameFinish::None:
            return "None";
        case GameFinish::Success:
            return "Success";
        case GameFinish::Fail:
            return "Fail";
    }
    return "?";
}

Game::Game() {
    SetTickMask(kTickUpdate);
}

void Game::LoadHome() {
    // Lasts only while the form opens; LoadGame sets Loading straight after.
    State = GameState::HomeLoad;
    UIExtension::OpenUIForm(UIFormId::HomeForm);
    LoadGame();
}

void Game::LoadGame() {
    State = GameState::Loading;
    // The test matters: with no current game, moving the null pointer would destroy a game retired
    // earlier in the same frame.
    if (CurrentGame) m_retiredGame = std::move(CurrentGame);
    CurrentGame = std::make_unique<LevelGame>();
    CurrentGame->OnLoad();
}

void Game::StartGame() {
    if (State != GameState::Loaded) return;
    State = GameState::Start;
    CurrentGame->OnStart();
    // Level 3 is reported as Level3; without a user component the number is 0.
    AnalyticsOnGameStarted(std::to_string(GameEntry::User ? GameEntry::User->GetUILevelId() : 0));
}

void Game::FinishGame(GameFinish finish) {
    // The number of the level that was played, before a success advances it.
    const int uiLevel = GameEntry::User ? GameEntry::User->GetUILevelId() : 0;
    State = GameState::Finish;
    if (CurrentGame) CurrentGame->OnFinish(finish);
    AnalyticsOnFinishGame(finish == GameFinish::Success, std::to_string(uiLevel));
}

void Game::ShutdownGame() {
    // Must come before OnShutdown: that call may run LoadHome and put a new game and state in
    // place, which a later assignment would overwrite.
    State = GameState::Shutdown;
    if (CurrentGame) CurrentGame->OnShutdown();
}

void Game::Update(float dt) {
    m_retiredGame.reset();
    // Compares enumerator values, so reordering GameState changes which states update the level
    // game.
    if (static_cast<int>(State) > static_cast<int>(GameState::HomeLoad) && CurrentGame)
        CurrentGame->OnUpdate(dt, dt);
}

void Game::AnalyticsOnGameStarted(const std::string& levelNumber) {
    if (!GameEntry::Event) return;
    GameEntry::Event->Fire(this,
                           std::make_unique<AnalysisEvent>(AnalysisEnum::GameStart, "Level" + levelNumber));
}

void Game::AnalyticsOnFinishGame(bool isSuccess, const std::string& levelNumber) {
    if (!GameEntry::Event) return;
    GameEntry::Event->Fire(
        this, std::make_unique<AnalysisEvent>(isSuccess ? AnalysisEnum::GameSuccess : AnalysisEnum::GameFail,
                                              "Level" + levelNumber));
}

}  // namespace KivSpace
