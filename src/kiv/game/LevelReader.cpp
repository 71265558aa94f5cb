#include "kiv/game/LevelReader.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "framework/config/ConfigService.h"
#include "framework/scene/SceneService.h"
#include "kiv/camera/Camerafollow.h"
#include "kiv/data/DRLevel.h"
#include "kiv/game/Game.h"
#include "kiv/game/GameEntry.h"
#include "kiv/game/StageIndexComponent.h"

namespace KivSpace {

namespace {
const engine::Logger s_log{"LevelReader"};
}

void LevelReader::ClearAllCached() {
    m_stages.clear();
}

void LevelReader::Read(const std::string& scenePath) {
    engine::Engine* engine = GameEntry::Base;
    if (!engine) return;
    engine::Scene* scene = engine->FindScene(scenePath);
    if (!scene) {
        s_log.Error("The level scene '{}' is not loaded.", scenePath);
        return;
    }
    // Level scenes are stored with their roots inactive.
    for (int i = 0; i < scene->RootCount(); ++i)
        scene->GetRoot(i)->SetActive(true);
    if (GameEntry::Scene) GameEntry::Scene->RefreshMainCamera();

    UICamera = engine::Handle<engine::GameObject>(engine->FindWithTag("UICamera"));
    if (!UICamera) s_log.Error("The level scene '{}' has no object tagged \"UICamera\".", scenePath);
    if (engine::GameObject* root = engine->FindWithTag("CameraRoot")) {
        Camerafollow* follower = root->GetComponent<Camerafollow>();
        if (!follower) follower = root->AddComponent<Camerafollow>();
        CameraFollower = engine::Handle<Camerafollow>(follower);
    } else {
        CameraFollower.Reset();
        s_log.Error("The level scene '{}' has no object tagged \"CameraRoot\".", scenePath);
    }

    m_stages.clear();
    engine::GameObject* rootNode = engine->Find("RootNode");
    if (!rootNode) {
        s_log.Error("The level scene '{}' has no object named \"RootNode\".", scenePath);
        return;
    }
    std::vector<FoodsStageIndex*> stages;
    rootNode->GetComponentsInChildren(stages);
    for (FoodsStageIndex* s : stages)
        m_stages.emplace_back(s);

    const DRLevel* level =
        Game::Instance()->CurrentGame ? Game::Instance()->CurrentGame->GetCurrentLevel() : nullptr;
    int racers = 0;
    if (level)
        for (int i = 0; i < level->PlayerCount(); ++i)
            racers += level->GetPlayerAt(i) != 0 ? 1 : 0;
    s_log.Info("PlayerCount  {}", racers);
    s_log.Info("read '{}': {} stage markers", scenePath, m_stages.size());
}

}  // namespace KivSpace
