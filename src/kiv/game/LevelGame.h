// The level game: plays the Level row named by the stored progress.
#pragma once

#include "kiv/game/GameBase.h"
#include "kiv/game/LevelSceneManager.h"

#include <string>

namespace KivSpace {

class LevelGame : public GameBase {
public:
    ~LevelGame() override;

    std::string curLevelName;

    void OnLoad() override;
    void OnStart() override;
    void OnFinish(GameFinish gameFinish) override;
    void OnShutdown() override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    const DRLevel* GetCurrentLevel() const override;

    // "Assets/GameMain/Scenes/<name>.scene"
    static std::string LevelSceneAssetPath(const std::string& name);
    // Game time a level load may take before it is reported as failed.
    static constexpr float kLoadTimeoutSeconds = 30.0f;

private:
    void AddEvent();
    void RemoveEvent();
    void LoadLevelScene();
    void UnLoadLevel();
    void LevelSceneManager_OnLevelSceneLoad(const std::string& sceneAseetName, const std::any& userData);
    // Shows why the level can not be played; the player's tap starts a new level game.
    void ReportLoadFailure(const std::string& why);

    LevelSceneLoad::Token m_sceneLoadToken = 0;
    LevelSceneLoadFailure::Token m_sceneFailureToken = 0;
    float m_loadingSeconds = 0.0f;
    bool m_failureReported = false;
};

}  // namespace KivSpace
