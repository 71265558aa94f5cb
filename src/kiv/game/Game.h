// The one top-level object: the game's state and the level game that runs.
#pragma once

#include "kiv/game/GameBase.h"
#include "kiv/game/GameState.h"
#include "kiv/game/SingletonMono.h"

#include <memory>
#include <string>

namespace KivSpace {

class Game : public SingletonMono<Game> {
public:
    Game();

    std::unique_ptr<GameBase> CurrentGame;
    GameState State = GameState::None;

    void Init() { State = GameState::Init; }
    void LoadHome();
    void LoadGame();
    void StartGame();
    void FinishGame(GameFinish finish);
    void ShutdownGame();

    void Update(float dt) override;

    void AnalyticsOnGameStarted(const std::string& levelNumber);
    void AnalyticsOnFinishGame(bool isSuccess, const std::string& levelNumber);

private:
    // A level game is replaced from inside its own OnShutdown (which calls LoadHome); it is kept
    // here until the next frame so that the rest of that call still runs on a live object.
    std::unique_ptr<GameBase> m_retiredGame;
};

}  // namespace KivSpace
